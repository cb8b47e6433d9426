/*
 * Reads and writes named settings through two in-memory caches, one for strings and one for
 * numbers, in front of the persistent store. A getter asks its cache first and fills it from the
 * store on a miss; a setter updates both. Code that uses OpenStore directly bypasses the caches.
 */
#include "shell/settings.h"

#include <QSettings>
#include <QString>

CSettings& CSettings::Instance()
{
    static CSettings instance;
    return instance;
}

std::unique_ptr<QSettings> CSettings::OpenStore()
{
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
}

// When nothing is stored, `value` stays untouched, which String relies on for its fallback. The
// miss is not cached, so the next call asks the store again.
bool CSettings::GetString(const std::string& name, std::string& value)
{
    if (const auto it = m_strings.find(name); it != m_strings.end()) {
        value = it->second;
        return true;
    }
    const auto store = OpenStore();
    const QVariant stored = store->value(QString::fromStdString(name));
    if (!stored.isValid() || stored.isNull())
        return false;
    const std::string text = stored.toString().toStdString();
    m_strings[name] = text;
    value = text;
    return true;
}

bool CSettings::GetNumber(const std::string& name, int32_t& value)
{
    if (const auto it = m_numbers.find(name); it != m_numbers.end()) {
        value = it->second;
        return true;
    }
    const auto store = OpenStore();
    const QVariant stored = store->value(QString::fromStdString(name));
    if (!stored.isValid() || stored.isNull())
        return false;
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    // Only a 32-bit number is a number; a text or a wider value is not this setting.
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return false;
    // Accepts both the signed and the unsigned spelling of 32 bits: a stored 4294967295 becomes
    // -1, and -1 stays -1.
    const auto result = static_cast<int32_t>(static_cast<uint32_t>(number));
    m_numbers[name] = result;
    value = result;
    return true;
}

bool CSettings::SetString(const std::string& name, const std::string& value)
{
    // The cache changes before the write, so later reads in this run see the new value even when
    // false is returned.
    m_strings[name] = value;
    const auto store = OpenStore();
    store->setValue(QString::fromStdString(name), QString::fromStdString(value));
    // Writes out at once, so that the status checked next covers this value.
    store->sync();
    return store->status() == QSettings::NoError;
}

bool CSettings::SetNumber(const std::string& name, int32_t value)
{
    m_numbers[name] = value;
    const auto store = OpenStore();
    store->setValue(QString::fromStdString(name), value);
    store->sync();
    return store->status() == QSettings::NoError;
}

int32_t CSettings::Number(const std::string& name, int32_t fallback)
{
    int32_t value = fallback;
    GetNumber(name, value);
    return value;
}

std::string CSettings::String(const std::string& name, const std::string& fallback)
{
    std::string value = fallback;
    GetString(name, value);
    return value;
}

// Stored values remain; the next read of each name fetches it from the store again.
void CSettings::ForgetCache()
{
    m_strings.clear();
    m_numbers.clear();
}
