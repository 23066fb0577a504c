#pragma once

#include <QObject>

class QAbstractButton;

// Return and Enter click a button that has the keyboard focus, as Space already does: the
// buttons here are not a dialog's default buttons, which are the only ones Qt lets Return click.
class ReturnKeyClick : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the button and lives as long as it.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ReturnKeyClick(QAbstractButton *button);
};
