#pragma once

#include <QString>

#include <optional>

// A text read as an RFC 3986 URL reference after percent-encoding the characters that a URL may
// not contain; the address rules stand on it. Unlike QUrl it keeps the text as written: the
// scheme and host keep their case, "%41" stays "%41", an empty port stays, no IDNA is applied,
// and a host that is a valid RFC 3986 reg-name (say "exa%20mple.com" or "a!b") is accepted.
class UrlReference
{
public:
    // No reference when the text cannot form one even after percent-encoding: the empty text,
    // a scheme that is not ALPHA *(ALPHA / DIGIT / "+" / "-" / "."), a port that is not all
    // digits, or a host in brackets that is not an IP literal.
    static std::optional<UrlReference> parse(const QString &text);

    bool hasScheme() const { return m_hasScheme; }
    // As written; empty when there is none.
    const QString &scheme() const { return m_scheme; }
    // The host with its escapes decoded; none when the reference has no authority or an empty
    // host ("file:///x" and "https:///x" have none).
    std::optional<QString> host() const;
    // The path with its escapes decoded and one trailing slash dropped (except for "/"), as a
    // file system path; empty when the escapes do not decode to UTF-8.
    QString path() const;
    // The whole reference: the text as written, with only the characters a URL may not contain
    // percent-encoded (as UTF-8, upper-case hex).
    const QString &absoluteString() const { return m_absolute; }

private:
    QString m_absolute;
    QString m_scheme;
    bool m_hasScheme = false;
    bool m_hasAuthority = false;
    QString m_encodedHost;
    QString m_encodedPath;
};
