#pragma once

#include <QString>

#include <optional>

namespace vastrel {

// Where a competition lives on a server: libpq's connection URI with one parameter of ours,
// postgresql://USER:PASSWORD@HOST:PORT/DATABASE?competition=NAME. Without a password in the
// address libpq looks for one itself (PGPASSWORD, ~/.pgpass).
struct ServerAddress {
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString competition;
    QString options; // libpq's other parameters, "name=value;…" as QtSql hands them on

    // "Lauf2026 @ 192.168.1.10", as the title and the status bar show it.
    QString Display() const;
    // The address without its password, for messages.
    QString Shown() const;
};

bool IsServerAddress(const QString& text);

// Nothing, and the German reason in `problem`, for an address that cannot be used.
std::optional<ServerAddress> ParseServerAddress(const QString& text, QString* problem);

} // namespace vastrel
