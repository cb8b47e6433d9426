#pragma once

// Drives the modal windows a command opens: each step waits for the active modal
// widget it expects, acts on it (fills fields, clicks a button) and is done.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CModalDriver : public QObject
{
public:
    // A step returns false when the widget is not the one it waits for.
    using Step = std::function<bool(QWidget*)>;

    CModalDriver()
    {
        m_timer.setInterval(15);
        connect(&m_timer, &QTimer::timeout, this, &CModalDriver::Tick);
        m_timer.start();
        m_idle.start();
    }

    void Then(Step step) { m_steps.push_back(std::move(step)); }

    // Modal widgets of type T that no step is waiting for are waited through
    // however long they stay (a wait dialog closes by itself when its task ends).
    template <typename T>
    void WaitThrough()
    {
        m_busy.push_back([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; });
    }

    // Answers a message box with `button`, noting what it showed.
    struct Box {
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        int width = 0;        // of the box as shown
        int captionWidth = 0; // of its caption's text alone
    };
    void Answer(QMessageBox::StandardButton button, Box* seen = nullptr)
    {
        Then([button, seen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            if (seen)
                *seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->width(),
                         box->fontMetrics().horizontalAdvance(box->windowTitle())};
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
            return true;
        });
    }

    // Acts on a dialog of type T.
    template <typename T>
    void OnDialog(std::function<void(T*)> act)
    {
        Then([act](QWidget* w) {
            auto* dialog = qobject_cast<T*>(w);
            if (!dialog)
                return false;
            act(dialog);
            return true;
        });
    }

    bool Done() const { return m_steps.empty(); }
    // Modal widgets nobody was waiting for (closed so the test cannot hang).
    const QStringList& Unexpected() const { return m_unexpected; }

private:
    std::deque<Step> m_steps;
    std::vector<std::function<bool(QWidget*)>> m_busy;
    QTimer m_timer;
    QElapsedTimer m_idle;
    QStringList m_unexpected;
    bool m_dispatching = false;

    void Tick()
    {
        if (m_dispatching)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_idle.restart();
            return;
        }
        if (!m_steps.empty()) {
            // A step runs from a timer of its own: Qt does not fire a timer again while
            // its handler runs, and a step may open a nested modal window (a refusal
            // over a dialog) that the next step answers while this one still waits.
            m_dispatching = true;
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, this, [this, target] {
                m_dispatching = false;
                if (!target || m_steps.empty())
                    return;
                Step step = std::move(m_steps.front());
                m_steps.pop_front();
                if (step(target)) {
                    m_idle.restart();
                    return;
                }
                m_steps.push_front(std::move(step)); // not yet: asked again at the next tick
            });
        }
        for (const auto& busy : m_busy) {
            if (busy(modal)) {
                m_idle.restart();
                return;
            }
        }
        if (m_idle.elapsed() > 4000) {
            m_unexpected << modal->metaObject()->className() + QStringLiteral(": ") + modal->windowTitle() +
                                (qobject_cast<QMessageBox*>(modal)
                                     ? QStringLiteral(" ") + qobject_cast<QMessageBox*>(modal)->text()
                                     : QString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            m_idle.restart();
        }
    }
};
