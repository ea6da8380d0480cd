#pragma once
// What a Firebird connection string names: the server (host and port or
// service, when there is one) and the path of the database on that
// machine. One reading of the string for everything that must know whether
// a database is a file of this process (the embedded engine) or a server's:
// "localhost:/x", "127.0.0.1/3051:/x" and "inet://host/x" are servers'
// whatever the host is called; "C:\x" and "/a:b/x" are plain paths.

#include <QString>

struct DatabaseAddress {
    QString protocol;  // "inet", "inet4", "inet6", "wnet", "xnet" for the URL forms; empty otherwise
    QString host;      // empty for a plain path
    QString port;      // port number or service name; empty when not given
    QString path;      // the database on its machine (a path or an alias)
    bool windowsShare = false; // "\\host\path"

    static DatabaseAddress parse(const QString& connectionString);

    // A plain path: the embedded engine in this process opens the file.
    bool isLocal() const { return protocol.isEmpty() && host.isEmpty() && !windowsShare; }
    // What the services manager is attached to ("host/port", "inet://host:port");
    // empty for the embedded engine.
    QString serverPrefix() const;
    // The same server with another path on it.
    QString withPath(const QString& otherPath) const;
    QString toString() const { return withPath(path); }
};
