#pragma once

#include <QDialog>

// Help, About: the program icon and name with its version.
class CAboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
