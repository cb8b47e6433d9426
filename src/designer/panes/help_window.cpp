/*
 * Shows local HTML pages in a text browser with a toolbar for moving between pages and searching.
 * Open and clicked links set the browser's source, and the browser's signals then update the
 * window title and the Back and Forward actions, so no page history is kept here. The toolbar
 * field, its shortcuts and outside callers share FindNext, which moves the browser's cursor and
 * leaves its result in the message label.
 */
#include "panes/help_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "base/messages.h"

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Tutorial"));

    m_browser = new QTextBrowser(this);
    m_browser->setAccessibleName(tr("Tutorial page"));
    // Pages and pictures of the tutorial open here; anything else is the desktop's.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link such as "page.html#part" has no scheme and is resolved by the browser against the
        // current page; an http or mailto link fails all three tests and goes to the desktop.
        if (url.isLocalFile() || url.scheme().isEmpty() || url.isRelative())
            m_browser->setSource(url);
        else
            QDesktopServices::openUrl(url);
    });

    auto* bar = new QToolBar(this);
    bar->setAccessibleName(tr("Tutorial tools"));
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"), m_browser,
                            &QTextBrowser::backward);
    // A standard key may stand for several shortcuts on one platform. All of them are set, while
    // the tooltip shows just the first.
    m_back->setShortcuts(QKeySequence::Back);
    m_back->setToolTip(tr("Back (%1)").arg(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText)));
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"), m_browser,
                               &QTextBrowser::forward);
    m_forward->setShortcuts(QKeySequence::Forward);
    m_forward->setToolTip(
        tr("Forward (%1)").arg(QKeySequence(QKeySequence::Forward).toString(QKeySequence::NativeText)));
    QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Contents"), m_browser,
                                   &QTextBrowser::home);
    home->setToolTip(tr("Back to the start of the tutorial"));
    // The browser reports by signal when there is somewhere to go, so until the first report both
    // actions have to be off.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        // A page without a title of its own brings back the general one, so the title of the page
        // before it does not linger.
        setWindowTitle(title.isEmpty() ? tr("Tutorial") : title);
    });

    bar->addSeparator();
    m_search = new QLineEdit(this);
    m_search->setAccessibleName(tr("Find in the tutorial"));
    m_search->setPlaceholderText(tr("Find (Ctrl+F, F3 for the next)"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(m_search->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    bar->addWidget(m_search);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { FindNext(false); });
    // textEdited fires for typing but not for setText, so a message goes away once the user
    // changes the search text. The label is created further down, which works because the lambda
    // runs only after the constructor.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_message->clear(); });

    auto* find = new QAction(tr("&Find"), this);
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    auto* next = new QAction(tr("Find &next"), this);
    next->setShortcuts(QKeySequence::FindNext);
    connect(next, &QAction::triggered, this, [this] { FindNext(false); });
    auto* previous = new QAction(tr("Find &previous"), this);
    previous->setShortcuts(QKeySequence::FindPrevious);
    connect(previous, &QAction::triggered, this, [this] { FindNext(true); });
    auto* close = new QAction(tr("&Close"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // These actions sit in no menu or toolbar; adding them to the window is what makes their
    // shortcuts work.
    addActions({find, next, previous, close});
    // The window context lets the shortcuts work wherever the focus is in this window, the search
    // field and the page included.
    for (QAction* a : {find, next, previous, close})
        a->setShortcutContext(Qt::WindowShortcut);

    m_message = new QLabel(this);
    m_message->setAccessibleName(tr("Search result"));
    bar->addWidget(m_message);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);

    const int em = fontMetrics().height();
    resize(em * 50, em * 40);
}

void CHelpWindow::Open(const QString& page, const QString& anchor)
{
    // A relative path is made absolute first, because a file URL needs a full path and the browser
    // would otherwise resolve it against the page it shows.
    QUrl url = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
}

QString CHelpWindow::SearchMessage() const
{
    return m_message->text();
}

bool CHelpWindow::FindNext(bool backward)
{
    const QString text = m_search->text();
    // The old message is cleared before the empty test, so an empty field leaves neither a match
    // nor a stale "not found".
    m_message->clear();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The browser searches on from its cursor and selects the match, so repeated calls step
    // through the page.
    if (m_browser->find(text, flags))
        return true;
    // Round the page once from the other end.
    QTextCursor cursor = m_browser->textCursor();
    // With the cursor behind the last match, a forward search fails, jumps to the start and finds
    // the first match. When the second search fails too, the text is nowhere on the page and the
    // cursor stays at that end.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    if (m_browser->find(text, flags))
        return true;
    m_message->setText(QString::fromStdString(FormatMessage(IDS_HELP_NOT_FOUND, text.toStdString())));
    return false;
}
