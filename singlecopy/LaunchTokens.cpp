#include "singlecopy/LaunchTokens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plitar {

namespace {
const QString kActivationToken = QStringLiteral("activation-token");
const QString kStartupId = QStringLiteral("desktop-startup-id");

// The value, or nothing with one line on standard error when it is no token.
QString checked(const QString& value, const char* name)
{
    if (value.isEmpty() || LaunchTokens::sound(value))
        return value;
    std::fprintf(stderr, "Плитар: значение %s отброшено: это не короткий знак запуска из печатных символов (%lld символов)\n",
                 name, static_cast<long long>(value.size()));
    return {};
}

QString take(const char* name)
{
    // Read as bytes: a value that is not text must not pass as one.
    const char* raw = std::getenv(name);
    const QString value = raw ? QString::fromLatin1(raw, static_cast<qsizetype>(std::strlen(raw))) : QString();
    ::unsetenv(name);
    return checked(value, name);
}
}  // namespace

bool LaunchTokens::sound(const QString& value)
{
    if (value.size() > kMostChars)
        return false;
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

LaunchTokens LaunchTokens::takeFromEnvironment()
{
    LaunchTokens t;
    t.activationToken = take("XDG_ACTIVATION_TOKEN");
    t.startupId = take("DESKTOP_STARTUP_ID");
    return t;
}

QVariantMap LaunchTokens::platformData() const
{
    QVariantMap data;
    if (!activationToken.isEmpty())
        data.insert(kActivationToken, activationToken);
    if (!startupId.isEmpty())
        data.insert(kStartupId, startupId);
    return data;
}

LaunchTokens LaunchTokens::fromPlatformData(const QVariantMap& data)
{
    const auto text = [&data](const QString& key) {
        const QVariant v = data.value(key);
        return v.typeId() == QMetaType::QString ? checked(v.toString(), key.toUtf8().constData()) : QString();
    };
    return {text(kActivationToken), text(kStartupId)};
}

uint32_t startupTime(const QString& startupId)
{
    // The last "_TIME" counts: the part before it is the launcher's own and
    // may contain anything.
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return 0;
    bool ok = false;
    const qulonglong time = QStringView(startupId).mid(at + 5).toULongLong(&ok);
    return ok && time <= UINT32_MAX ? static_cast<uint32_t>(time) : 0;
}

}  // namespace plitar
