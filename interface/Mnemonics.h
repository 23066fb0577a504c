#pragma once

#include <QString>

// Text for a button or menu entry that is shown verbatim: labels are data. An "&" in them would
// otherwise mark a keyboard mnemonic, and a tab would open a menu's shortcut column and move
// what follows it there; a tab is shown as a blank.
QString withoutMnemonics(QString text);
