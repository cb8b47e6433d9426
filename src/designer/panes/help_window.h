#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;

// The tutorial inside the designer: a browser over the installed HTML pages with
// back, forward and a search field, so that help needs no desktop browser. Links
// that leave the tutorial (http, mailto) go to the desktop's programs.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows `page` (a local HTML file), or its `anchor` when one is given.
    void Open(const QString& page, const QString& anchor = QString());

    QTextBrowser* Browser() const noexcept { return m_browser; }
    QLineEdit* SearchField() const noexcept { return m_search; }
    // What the last search said ("... not found."), or empty.
    QString SearchMessage() const;

    // Finds the search field's text after the cursor (before it when backward),
    // wrapping round once; false, with a message, when the page lacks it.
    bool FindNext(bool backward = false);

private:
    QTextBrowser* m_browser;
    QLineEdit* m_search;
    QLabel* m_message;
    QAction* m_back;
    QAction* m_forward;
};
