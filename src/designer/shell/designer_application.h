#pragma once

#include <QApplication>

// The designer's application object. An event handler that runs out of memory (a
// huge bitmap opened or refreshed) fails with a message, like a failed command,
// instead of letting the exception end the program inside Qt's event loop.
class CDesignerApplication : public QApplication
{
public:
    CDesignerApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
