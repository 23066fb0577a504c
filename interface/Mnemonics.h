#pragma once

#include <QString>

// Text for a button or menu entry that is shown verbatim: labels are data, and an "&" in them
// would otherwise mark a keyboard mnemonic.
QString withoutMnemonics(QString text);
