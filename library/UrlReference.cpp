/*
 * Parses a text as an RFC 3986 URL reference in one left-to-right pass, splitting off the scheme,
 * then the authority with its userinfo, host and port, then the path, the query and the fragment.
 * Each component is percent-encoded against its own allowed set by appendEncoded while the result
 * is assembled for m_absolute; the encoded host and path are also kept apart so host() and path()
 * can decode them when asked. Only the empty text, a bad scheme, a bad port or a bad bracketed
 * host makes parsing fail; any other character is encoded rather than refused.
 */
#include "library/UrlReference.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The components of a reference whose characters are checked, each with its own allowed set.
enum class Component { userinfo, host, path, query };

bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreservedOrSubDelim(char16_t c)
{
    // The RFC 3986 unreserved characters and sub-delims, allowed in every checked component.
    if (isAsciiAlpha(c) || isAsciiDigit(c))
        return true;
    switch (c) {
    case u'-': case u'.': case u'_': case u'~':
    case u'!': case u'$': case u'&': case u'\'': case u'(': case u')':
    case u'*': case u'+': case u',': case u';': case u'=':
        return true;
    default:
        return false;
    }
}

// RFC 3986: userinfo adds ":"; reg-name nothing; path (pchar and "/") adds ":", "@", "/";
// query and fragment add "?" to that.
bool isAllowed(char16_t c, Component component)
{
    if (isUnreservedOrSubDelim(c))
        return true;
    switch (component) {
    case Component::userinfo:
        return c == u':';
    case Component::host:
        // A reg-name host allows nothing extra, so a space in it is written as "%20".
        return false;
    case Component::path:
        return c == u':' || c == u'@' || c == u'/';
    case Component::query:
        return c == u':' || c == u'@' || c == u'/' || c == u'?';
    }
    return false;
}

void appendByte(QString &out, uchar byte)
{
    // Upper-case hex digits, the high four bits first and then the low four, so byte 0xC3 is
    // written "%C3".
    static const char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(hex[byte >> 4]);
    out += QLatin1Char(hex[byte & 0xF]);
}

// Appends part with every character that its component may not contain percent-encoded as UTF-8.
// An escape that is already valid ("%" and two hex digits) stays as written; a lone "%" is
// encoded. A lone surrogate is encoded as U+FFFD.
void appendEncoded(QString &out, QStringView part, Component kind)
{
    const qsizetype n = part.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = part[i].unicode();
        // A "%" counts as an escape only with two hex digits after it: "%41" stays as written,
        // while "%zz" becomes "%25zz".
        if (c == u'%' && i + 2 < n && isHexDigit(part[i + 1].unicode()) && isHexDigit(part[i + 2].unicode())) {
            out += part.mid(i, 3);
            i += 3;
            continue;
        }
        if (isAllowed(c, kind)) {
            out += QChar(c);
            ++i;
            continue;
        }
        qsizetype length = 1;
        QByteArray bytes;
        // A valid surrogate pair is encoded together as one four-byte UTF-8 sequence; a surrogate
        // without its partner becomes the three bytes of U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(part[i + 1].unicode())) {
            length = 2;
            bytes = part.mid(i, 2).toUtf8();
        } else if (QChar::isSurrogate(c)) {
            bytes = QByteArray("\xEF\xBF\xBD");
        } else {
            // Any other character is encoded as its UTF-8 bytes, so "é" becomes "%C3%A9".
            bytes = part.mid(i, 1).toUtf8();
        }
        for (const char byte : std::as_const(bytes))
            appendByte(out, uchar(byte));
        i += length;
    }
}

bool isValidScheme(QStringView scheme)
{
    // A scheme must start with a letter: "1http" is rejected, as is the empty scheme of ":x".
    if (scheme.isEmpty() || !isAsciiAlpha(scheme.front().unicode()))
        return false;
    for (const QChar ch : scheme) {
        const char16_t c = ch.unicode();
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// "[...]" holding an IPv6 address or an IPvFuture; QUrl knows both grammars.
bool isValidIpLiteral(QStringView literal)
{
    // Non-ASCII text is refused before QUrl sees it, so only a literal written in ASCII can pass.
    for (const QChar ch : literal) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    // The literal is checked as the host of a probe URL parsed in strict mode; it passes only when
    // QUrl accepts the URL and reports a host.
    const QUrl probe(QStringLiteral("http://") + literal.toString() + QLatin1Char('/'), QUrl::StrictMode);
    return probe.isValid() && !probe.host().isEmpty();
}

bool isAllDigits(QStringView text)
{
    // The empty text counts as all digits, so an empty port such as "host:" is accepted.
    for (const QChar ch : text) {
        if (!isAsciiDigit(ch.unicode()))
            return false;
    }
    return true;
}

QString decoded(const QString &encoded)
{
    // After appendEncoded the host and path hold only ASCII, so the Latin-1 conversion loses
    // nothing before the escapes are turned into bytes.
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toLatin1());
    // A leading byte-order mark is part of the text here, not a marker to drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 give the empty string rather than replacement characters.
    if (utf8.hasError())
        return {};
    return text;
}

} // namespace

std::optional<UrlReference> UrlReference::parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;

    UrlReference reference;
    const QStringView all(text);
    qsizetype i = 0;

    // The scheme: the text before a ":" that comes before any "/", "?" or "#".
    for (qsizetype k = 0; k < all.size(); ++k) {
        const char16_t c = all[k].unicode();
        if (c == u'/' || c == u'?' || c == u'#')
            break;
        if (c == u':') {
            const QStringView scheme = all.first(k);
            if (!isValidScheme(scheme))
                return std::nullopt;
            reference.m_scheme = scheme.toString();
            reference.m_hasScheme = true;
            i = k + 1;
            break;
        }
    }

    QString out;
    out.reserve(text.size() + 16);
    if (reference.m_hasScheme)
        out += reference.m_scheme + QLatin1Char(':');

    // Two slashes right after the scheme, or at the very start when there is none, open an
    // authority that runs to the next "/", "?" or "#".
    if (all.sliced(i).startsWith(QLatin1String("//"))) {
        reference.m_hasAuthority = true;
        i += 2;
        qsizetype end = i;
        while (end < all.size() && all[end] != u'/' && all[end] != u'?' && all[end] != u'#')
            ++end;
        const QStringView authority = all.sliced(i, end - i);
        i = end;
        out += QLatin1String("//");

        // The last "@" separates userinfo from host, so in "a@b@h" the userinfo is "a@b", written
        // with its inner "@" encoded as "%40".
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            appendEncoded(out, authority.first(at), Component::userinfo);
            out += QLatin1Char('@');
        }
        const QStringView hostAndPort = authority.sliced(at + 1);
        QStringView host;
        std::optional<QStringView> port;
        if (hostAndPort.startsWith(u'[')) {
            // A bracketed host ends at the first "]"; only ":" and a port may follow it.
            const qsizetype close = hostAndPort.indexOf(u']');
            if (close < 0)
                return std::nullopt;
            host = hostAndPort.first(close + 1);
            if (!isValidIpLiteral(host))
                return std::nullopt;
            const QStringView rest = hostAndPort.sliced(close + 1);
            if (!rest.isEmpty()) {
                if (rest.front() != u':')
                    return std::nullopt;
                port = rest.sliced(1);
            }
            reference.m_encodedHost = host.toString();
        } else {
            // Without brackets the first ":" starts the port, so "h:80:90" gives port "80:90",
            // which fails the digit check.
            const qsizetype colon = hostAndPort.indexOf(u':');
            host = colon < 0 ? hostAndPort : hostAndPort.first(colon);
            if (colon >= 0)
                port = hostAndPort.sliced(colon + 1);
            appendEncoded(reference.m_encodedHost, host, Component::host);
        }
        if (port && !isAllDigits(*port))
            return std::nullopt;
        out += reference.m_encodedHost;
        if (port) {
            out += QLatin1Char(':');
            out += *port;
        }
    }

    qsizetype pathEnd = i;
    while (pathEnd < all.size() && all[pathEnd] != u'?' && all[pathEnd] != u'#')
        ++pathEnd;
    appendEncoded(reference.m_encodedPath, all.sliced(i, pathEnd - i), Component::path);
    out += reference.m_encodedPath;
    i = pathEnd;

    if (i < all.size() && all[i] == u'?') {
        qsizetype queryEnd = i + 1;
        while (queryEnd < all.size() && all[queryEnd] != u'#')
            ++queryEnd;
        out += QLatin1Char('?');
        // The query allows "?" but not "#", which ends it.
        appendEncoded(out, all.sliced(i + 1, queryEnd - i - 1), Component::query);
        i = queryEnd;
    }
    if (i < all.size()) {
        // The fragment: everything after the first "#"; a later "#" is encoded.
        out += QLatin1Char('#');
        appendEncoded(out, all.sliced(i + 1), Component::query);
    }

    reference.m_absolute = std::move(out);
    return reference;
}

std::optional<QString> UrlReference::host() const
{
    if (!m_hasAuthority || m_encodedHost.isEmpty())
        return std::nullopt;
    return decoded(m_encodedHost);
}

QString UrlReference::path() const
{
    QString path = decoded(m_encodedPath);
    // One trailing slash is dropped unless the path is "/" itself: "/a/" gives "/a" and "/a//"
    // gives "/a/".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
