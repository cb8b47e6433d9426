#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <QDialog>

class QLabel;

// A small modal "Wait" dialog that runs one task on a worker thread and closes
// itself when the task has ended. The worker's last act is to post a
// notification back to the dialog; the dialog then waits for the thread to end
// before it closes, so whatever the task wrote is safe to read afterwards. There
// is no cancel: Escape and the close box are ignored while the task runs. The
// owner stays disabled for input but keeps repainting.
class CWaitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CWaitDialog(QString text);
    ~CWaitDialog() override;

    // Shows the dialog modally over `owner` and returns once the task has ended.
    // A thread that cannot be started counts as a failed task with an empty
    // result message.
    void Show(QWidget* owner);

    bool Success() const { return m_success; }
    const std::string& ResultMessage() const { return m_resultMessage; }
    // True from the start of the worker until the dialog has seen it end.
    bool IsRunning() const { return m_running; }
    QString Text() const;

    void reject() override;

protected:
    // The task, run on the worker thread. It must not touch widgets; it reports
    // through SetResult.
    virtual void Run() = 0;
    void SetResult(bool success, std::string message);

    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnTaskFinished();

private:
    QLabel* m_text = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Written by the worker, read only after it has been joined.
    bool m_success = false;
    std::string m_resultMessage;

    void WorkerMain();
    void JoinWorker();
};

// The wait dialog of a compilation: "Compiling..." while the open project is
// compiled into its skin file.
class CCompileWaitDialog : public CWaitDialog
{
    Q_OBJECT

public:
    CCompileWaitDialog();

protected:
    void Run() override;
};
