#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <QDialog>

#include "container/skin_file.h"

class QLabel;
class QProgressBar;

// A small modal "Wait" dialog that runs one task on a worker thread and closes
// itself when the task has ended. A task that reports progress gets a bar and
// "n of m" under its text. The worker's last act is to post a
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
    // The progress shown: "n of m", or empty while none was reported.
    QString ProgressText() const;

    void reject() override;

protected:
    // The task, run on the worker thread. It must not touch widgets; it reports
    // through SetResult.
    virtual void Run() = 0;
    void SetResult(bool success, std::string message);
    // Callable from the worker: shows `done` of `total` once the dialog's loop gets to it.
    void ReportProgress(std::size_t done, std::size_t total);

    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnTaskFinished();

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_count = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Written by the worker, read only after it has been joined.
    bool m_success = false;
    std::string m_resultMessage;

    void WorkerMain();
    void JoinWorker();
};

class CSkinProject;

// The wait dialog of a compilation: "Compiling..." while the open project is
// compiled into its skin file.
class CCompileWaitDialog : public CWaitDialog
{
    Q_OBJECT

public:
    explicit CCompileWaitDialog(CSkinProject& project);
    // The compilation warnings text; read it after Show.
    const std::string& Warnings() const { return m_warnings; }

protected:
    void Run() override;

private:
    CSkinProject& m_project;
    std::string m_warnings; // written by the worker, read after it has ended
};

// A wait dialog for any task of the core that reports progress, such as an import:
// the task's CMyException becomes the failed result with its text.
class CTaskWaitDialog : public CWaitDialog
{
    Q_OBJECT

public:
    using Task = std::function<void(const CSkinFile::Progress&)>;
    CTaskWaitDialog(QString text, Task task);

protected:
    void Run() override;

private:
    Task m_task;
};
