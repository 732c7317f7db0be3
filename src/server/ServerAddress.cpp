#include "server/ServerAddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace vastrel {

QString ServerAddress::Display() const {
    return competition.isEmpty() ? host : u"%1 @ %2"_s.arg(competition, host);
}

QString ServerAddress::Shown() const {
    QString shown = u"postgresql://%1@%2:%3/%4"_s.arg(user, host).arg(port).arg(database);
    return competition.isEmpty() ? shown : shown + u"?competition="_s + competition;
}

bool IsServerAddress(const QString& text) {
    return text.startsWith(u"postgresql://"_s, Qt::CaseInsensitive) ||
           text.startsWith(u"postgres://"_s, Qt::CaseInsensitive);
}

std::optional<ServerAddress> ParseServerAddress(const QString& text, QString* problem) {
    // Tolerant: a name with a blank is taken as typed, as well as percent-encoded.
    const QUrl url(text, QUrl::TolerantMode);
    const auto refuse = [&](const QString& why) {
        if (problem) {
            QString shown = text;
            shown.replace(QRegularExpression(u"(://[^:@/]*):[^@/]*@"_s), u"\\1@"_s); // never the password
            *problem = u"Die Serveradresse \"%1\" ist nicht zu gebrauchen: %2"_s.arg(shown, why);
        }
        return std::nullopt;
    };
    if (!IsServerAddress(text) || !url.isValid()) {
        return refuse(
            u"erwartet wird postgresql://BENUTZER:PASSWORT@SERVER:PORT/DATENBANK?competition=NAME."_s);
    }
    ServerAddress address;
    if (!url.host().isEmpty()) {
        address.host = url.host();
    }
    address.port = url.port(5432);
    address.database = url.path(QUrl::FullyDecoded).mid(1);
    address.user = url.userName(QUrl::FullyDecoded);
    address.password = url.password(QUrl::FullyDecoded);
    if (address.user.isEmpty()) {
        return refuse(u"es fehlt der Benutzer."_s);
    }
    if (address.database.isEmpty() || address.database.contains(u'/')) {
        return refuse(u"es fehlt die Datenbank."_s);
    }
    QStringList options;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (name == u"competition") {
            address.competition = value;
        } else if (name.contains(u'=') || name.contains(u';') || value.contains(u';')) {
            return refuse(
                u"die Angabe \"%1\" enthält ein Zeichen, das nicht weitergegeben werden kann."_s.arg(name));
        } else {
            options << name + u'=' + value;
        }
    }
    address.options = options.join(u';');
    return address;
}

} // namespace vastrel
