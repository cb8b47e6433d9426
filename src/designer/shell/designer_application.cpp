/*
 * Runs Qt's own event delivery inside RunGuarded and answers with what that call returns.
 */
#include "shell/designer_application.h"

#include "shell/command.h"

CDesignerApplication::CDesignerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CDesignerApplication::notify(QObject* receiver, QEvent* event)
{
    return RunGuarded([&] { return QApplication::notify(receiver, event); });
}
