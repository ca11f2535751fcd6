#pragma once

#include <QString>

namespace quilo {

// The mail text handed to the mail client: "mailto:", the address with the blanks around
// it removed, "?subject=" and the software name as typed (not trimmed). In the address and
// the subject the characters that would end them or change their meaning are
// percent-encoded: "%", "&", "#", "?" and blanks. So "C# Tools" arrives as that subject,
// and an address field cannot add recipients or header fields. Everything else passes as
// typed (umlauts too). The text always begins with "mailto:", so a mail client can never
// take it for one of its options.
QString mailText(const QString& emailFieldText, const QString& progFieldText);

// The web address of the web field: the text with the blanks around it removed, with
// "http://" put in front unless its lower-case form already contains "http" somewhere.
QString webAddress(const QString& webFieldText);

// True when `address` reads as a web address the browser may be given: a well-formed
// address whose scheme is http or https (in any letter case). Local files, other schemes
// ("file:", "javascript:", ...) and malformed addresses are refused.
bool isWebAddress(const QString& address);

} // namespace quilo
