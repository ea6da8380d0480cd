/*
 * Splits a Firebird connection string into protocol, host, port and path, and rebuilds a string
 * for another path on the same server. parse tries the forms in a fixed order: URL forms first,
 * then "\\host\path" shares, then bracketed IPv6 hosts, then the classic "host:path". Anything
 * that looks like a drive letter or a local file keeps the whole text as a plain path.
 * serverPrefix and withPath write back the separator that each form uses.
 */
#include "data/DatabaseAddress.h"

#include <QRegularExpression>

namespace {

// "host", "host/port", "[v6]", "[v6]/port" before the colon of "host:path".
void splitHostPort(const QString& hostPart, DatabaseAddress& a)
{
    QString h = hostPart;
    const int closing = int(h.indexOf(QLatin1Char(']')));
    // The search starts at the closing bracket, so the slash that separates the port is looked for
    // after an IPv6 address; "[::1]/3050" gives host "[::1]" and port "3050". The brackets stay in
    // the host.
    const int slash = int(h.indexOf(QLatin1Char('/'), closing < 0 ? 0 : closing));
    if (slash >= 0) {
        a.port = h.mid(slash + 1);
        h = h.left(slash);
    }
    a.host = h;
}

} // namespace

DatabaseAddress DatabaseAddress::parse(const QString& connectionString)
{
    DatabaseAddress a;
    const QString s = connectionString.trimmed();
    static const QRegularExpression url(QStringLiteral("^(inet[46]?|wnet|xnet)://(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = url.match(s); m.hasMatch()) {
        a.protocol = m.captured(1).toLower();
        const QString rest = m.captured(2);
        // xnet names no host: everything after "://" is the path. The protocol is still set, so
        // isLocal stays false.
        if (a.protocol == QLatin1String("xnet")) {
            a.path = rest; // a server on this Windows machine, reached without a host name
            return a;
        }
        // host[:port]/path, the host possibly "[v6]".
        const int closing = rest.startsWith(QLatin1Char('[')) ? int(rest.indexOf(QLatin1Char(']'))) : -1;
        const int slash = int(rest.indexOf(QLatin1Char('/'), closing < 0 ? 0 : closing));
        const QString hostPart = slash < 0 ? rest : rest.left(slash);
        // The path leaves out the separating slash; withPath puts it back.
        a.path = slash < 0 ? QString() : rest.mid(slash + 1);
        const int colon = int(hostPart.indexOf(QLatin1Char(':'), closing < 0 ? 0 : closing));
        a.host = colon < 0 ? hostPart : hostPart.left(colon);
        a.port = colon < 0 ? QString() : hostPart.mid(colon + 1);
        return a;
    }
    if (s.startsWith(QLatin1String("\\\\"))) {
        // Finds the backslash after the leading pair. "\\srv\db\x.fdb" gives host "srv" and path
        // "db\x.fdb"; with no further backslash the whole rest is the host.
        const int sep = int(s.indexOf(QLatin1Char('\\'), 2));
        a.windowsShare = true;
        a.host = sep < 0 ? s.mid(2) : s.mid(2, sep - 2);
        a.path = sep < 0 ? QString() : s.mid(sep + 1);
        return a;
    }
    // "[v6]:path" and "[v6]/port:path": the colons inside the brackets are the address's.
    if (s.startsWith(QLatin1Char('['))) {
        const int closing = int(s.indexOf(QLatin1Char(']')));
        const int colon = closing < 0 ? -1 : int(s.indexOf(QLatin1Char(':'), closing));
        // A '[' with no ']' or no colon after it falls through to the generic rules below.
        if (colon > 0) {
            splitHostPort(s.left(colon), a);
            a.path = s.mid(colon + 1);
            return a;
        }
    }
    // "C:\dados" is a drive letter; "/a:b" and "./a:b" files whose name holds a colon.
    const int colon = int(s.indexOf(QLatin1Char(':')));
    // A colon at index 1 is a drive letter ("C:\dados"), at 0 or absent there is no host; in every
    // such case the whole text is the path.
    if (colon <= 1) {
        a.path = s;
        return a;
    }
    const QString before = s.left(colon);
    // A first part that starts with '/' or '.' or holds a backslash is a file name containing a
    // colon, not a host.
    if (before.startsWith(QLatin1Char('/')) || before.startsWith(QLatin1Char('.')) || before.contains(QLatin1Char('\\'))) {
        a.path = s;
        return a;
    }
    splitHostPort(before, a);
    a.path = s.mid(colon + 1);
    return a;
}

QString DatabaseAddress::serverPrefix() const
{
    if (!protocol.isEmpty()) {
        if (protocol == QLatin1String("xnet"))
            return QStringLiteral("xnet://");
        return protocol + QStringLiteral("://") + host + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
    }
    if (windowsShare)
        return QStringLiteral("\\\\") + host;
    if (host.isEmpty())
        return {};
    return host + (port.isEmpty() ? QString() : QLatin1Char('/') + port);
}

QString DatabaseAddress::withPath(const QString& otherPath) const
{
    if (!protocol.isEmpty()) {
        if (protocol == QLatin1String("xnet"))
            return serverPrefix() + otherPath;
        return serverPrefix() + QLatin1Char('/') + otherPath;
    }
    if (windowsShare)
        return serverPrefix() + QLatin1Char('\\') + otherPath;
    if (host.isEmpty())
        return otherPath;
    return serverPrefix() + QLatin1Char(':') + otherPath;
}
