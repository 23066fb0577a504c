/*
 * Doubles each ampersand so it shows as itself, and turns each tab into a blank.
 */
#include "interface/Mnemonics.h"

QString withoutMnemonics(QString text)
{
    return text.replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
}
