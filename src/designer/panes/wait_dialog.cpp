#include "panes/wait_dialog.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <system_error>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include "base/messages.h"
#include "document/skin_project.h"
#include "panes/dialog_placement.h"

CWaitDialog::CWaitDialog(QString text)
{
    setWindowTitle(QString::fromStdString(std::string(MessageText(IDS_WAIT_CAPTION))));
    setModal(true);
    // Nothing to answer here: no help button, and the close box does nothing while running.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("Information"));
    m_text = new QLabel(std::move(text), this);
    m_text->setObjectName(QStringLiteral("waitText"));
    m_text->setMinimumWidth(160);

    // Shown once the task reports progress.
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("waitProgress"));
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(240);
    m_bar->hide();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("waitCount"));
    m_count->hide();

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_text);
    column->addWidget(m_bar);
    column->addWidget(m_count);
    column->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 24, 14);
    layout->setSpacing(14);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CWaitDialog::~CWaitDialog()
{
    // Only reached with a running worker when the dialog is torn down from outside
    // its own loop; the worker touches this object, so it must end first.
    JoinWorker();
}

QString CWaitDialog::Text() const
{
    return m_text->text();
}

QString CWaitDialog::ProgressText() const
{
    return m_count->text();
}

void CWaitDialog::ReportProgress(std::size_t done, std::size_t total)
{
    // Queued like the end of the task, so it runs on the dialog's thread and before it.
    QMetaObject::invokeMethod(
        this,
        [this, done, total] {
            const int max = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
            m_bar->setRange(0, max);
            m_bar->setValue(static_cast<int>(std::min<std::size_t>(done, total)));
            m_count->setText(QString::fromStdString(FormatMessage(IDS_PROGRESS_IMAGES, done, total)));
            if (m_bar->isHidden()) {
                m_bar->show();
                m_count->show();
                adjustSize();
                CentreOver(this, parentWidget());
            }
        },
        Qt::QueuedConnection);
}

void CWaitDialog::SetResult(bool success, std::string message)
{
    m_success = success;
    m_resultMessage = std::move(message);
}

void CWaitDialog::Show(QWidget* owner)
{
    m_success = false;
    m_resultMessage.clear();
    if (owner)
        setParent(owner, windowFlags() | Qt::Dialog);
    adjustSize();
    CentreOver(this, owner);

    m_running = true;
    try {
        m_worker = std::thread(&CWaitDialog::WorkerMain, this);
    } catch (const std::system_error&) {
        // Closed at once: a failed task with nothing to say.
        m_running = false;
        SetResult(false, {});
        return;
    }
    exec();
    // exec() only returns through OnTaskFinished, which has joined already.
    JoinWorker();
}

void CWaitDialog::WorkerMain()
{
    try {
        Run();
    } catch (const std::exception& e) {
        // An exception must not leave the thread (that ends the program).
        SetResult(false, e.what());
    } catch (...) {
        SetResult(false, {});
    }
    // The worker's last act: a queued call, run by the dialog's own event loop.
    QMetaObject::invokeMethod(this, "OnTaskFinished", Qt::QueuedConnection);
}

void CWaitDialog::OnTaskFinished()
{
    JoinWorker();
    m_running = false;
    accept();
}

void CWaitDialog::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CWaitDialog::reject()
{
    // Escape lands here; the task cannot be cancelled.
    if (m_running)
        return;
    QDialog::reject();
}

void CWaitDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

CCompileWaitDialog::CCompileWaitDialog(CSkinProject& project)
    : CWaitDialog(QString::fromStdString(std::string(MessageText(IDS_COMPILING)))), m_project(project)
{
}

void CCompileWaitDialog::Run()
{
    try {
        m_warnings = m_project.Compile(
            [this](std::size_t done, std::size_t total) { ReportProgress(done, total); });
        SetResult(true, std::string(MessageText(IDS_COMPILED_SUCCESSFULLY)));
    } catch (const CMyException& e) {
        SetResult(false, e.Text());
    } catch (const std::bad_alloc&) {
        SetResult(false, FormatMessage(IDS_UNABLE_TO_COMPILE, FormatMessage(IDS_OUT_OF_MEMORY)));
    } catch (const std::exception& e) {
        // Anything else (out of memory, a library failure) is still a failed compile.
        SetResult(false, FormatMessage(IDS_UNABLE_TO_COMPILE, e.what()));
    }
}

CTaskWaitDialog::CTaskWaitDialog(QString text, Task task) : CWaitDialog(std::move(text)), m_task(std::move(task)) {}

void CTaskWaitDialog::Run()
{
    try {
        m_task([this](std::size_t done, std::size_t total) { ReportProgress(done, total); });
        SetResult(true, {});
    } catch (const CMyException& e) {
        SetResult(false, e.Text());
    }
}
