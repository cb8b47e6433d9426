/*
 * Keeps the designer's persistent values, with a cache in front of a QSettings store. A read looks
 * in the cache, then in the store, and caches what it finds there; a write fills the cache first
 * and then the store. The named accessors sit on top and add a key, a default and the meaning of
 * the stored number. Texts and numbers have separate caches, so a name has to be used with one
 * type throughout.
 */
#include "model/settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

namespace {

template <typename T>
bool FromCache(const std::map<std::string, T>& cache, const std::string& name, T& value)
{
    const auto it = cache.find(name);
    if (it == cache.end())
        return false;
    value = it->second;
    return true;
}

// The stored value, or nothing when it is missing.
std::optional<QVariant> ReadStored(const std::string& name)
{
    const auto store = CSettings::OpenStore();
    QVariant stored = store->value(QString::fromStdString(name));
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    return stored;
}

bool WriteStored(const std::string& name, const QVariant& value)
{
    const auto store = CSettings::OpenStore();
    store->setValue(QString::fromStdString(name), value);
    // Writes out now, so that status() reports on this value; the store object lives only for this
    // call.
    store->sync();
    return store->status() == QSettings::NoError;
}

} // namespace

CSettings& CSettings::Instance()
{
    static CSettings instance;
    return instance;
}

std::unique_ptr<QSettings> CSettings::OpenStore()
{
    // The registry on Windows unless the program chose INI files for the process
    // (QSettings::setDefaultFormat): the tests keep theirs in a folder of their own.
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
}

bool CSettings::GetString(const std::string& name, std::string& value)
{
    if (FromCache(m_strings, name, value))
        return true;
    const std::optional<QVariant> stored = ReadStored(name);
    if (!stored)
        return false;
    const std::string text = stored->toString().toStdString();
    m_strings[name] = text;
    value = text;
    return true;
}

bool CSettings::GetNumber(const std::string& name, int32_t& value)
{
    if (FromCache(m_numbers, name, value))
        return true;
    // A missing value is not cached, so the store is asked again on each later read until a value
    // turns up.
    const std::optional<QVariant> stored = ReadStored(name);
    if (!stored)
        return false;
    bool ok = false;
    const qlonglong number = stored->toLongLong(&ok);
    // Only a 32-bit number is a number; a text or a wider value is not this setting.
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return false;
    // Values in the upper unsigned half wrap to negative ones: 4294967295 becomes -1, the same as
    // a stored -1, while 4294967296 was refused above.
    const auto result = static_cast<int32_t>(static_cast<uint32_t>(number));
    m_numbers[name] = result;
    value = result;
    return true;
}

bool CSettings::SetString(const std::string& name, const std::string& value)
{
    // The cache is set before the store is tried, so the new value holds for this run even when
    // writing fails.
    m_strings[name] = value;
    return WriteStored(name, QString::fromStdString(value));
}

bool CSettings::SetNumber(const std::string& name, int32_t value)
{
    m_numbers[name] = value;
    return WriteStored(name, value);
}

int32_t CSettings::Number(const std::string& name, int32_t fallback)
{
    // GetNumber leaves `value` alone when it fails, so the fallback survives; it is neither cached
    // nor stored.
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

void CSettings::ForgetCache()
{
    m_strings.clear();
    m_numbers.clear();
}

CSettings::ControlDisplay CSettings::Display()
{
    switch (Number(kShowControlImages, 0)) {
    case 0: return ControlDisplay::Frames;
    case 1: return ControlDisplay::Images;
    default: return ControlDisplay::SelectedOnly;
    }
}

void CSettings::SetDisplay(ControlDisplay display)
{
    // SelectedOnly has no number of its own here: it would be stored as 0 and read back as Frames.
    SetNumber(kShowControlImages, display == ControlDisplay::Images ? 1 : 0);
}

int32_t CSettings::GroupControlsBy()
{
    return Number(kGroupControlsBy, 0);
}

void CSettings::SetGroupsByType(bool byType)
{
    SetNumber(kGroupControlsBy, byType ? 1 : 0);
}

bool CSettings::SnapsToGuides()
{
    // Settings that are on by default test for != 0 and those off by default for == 1, so an odd
    // value such as 2 gives the default in both cases.
    return Number(kSnapToGuides, 1) != 0;
}

void CSettings::SetSnapToGuides(bool on)
{
    SetNumber(kSnapToGuides, on ? 1 : 0);
}

bool CSettings::FollowsDesign()
{
    return Number(kFollowDesign, 0) == 1;
}

void CSettings::SetFollowDesign(bool on)
{
    SetNumber(kFollowDesign, on ? 1 : 0);
}

bool CSettings::ShowsGrid()
{
    return Number(kShowGrid, 0) == 1;
}

void CSettings::SetShowGrid(bool on)
{
    SetNumber(kShowGrid, on ? 1 : 0);
}

bool CSettings::ShowsRulers()
{
    return Number(kShowRulers, 1) != 0;
}

void CSettings::SetShowRulers(bool on)
{
    SetNumber(kShowRulers, on ? 1 : 0);
}

std::string CSettings::ModeGuides(const std::string& key)
{
    return String(key);
}

void CSettings::SetModeGuides(const std::string& key, const std::string& text)
{
    SetString(key, text);
}

int32_t CSettings::GridSize()
{
    return Number(kGridSize, kDefaultGridSize);
}

void CSettings::SetGridSize(int32_t size)
{
    SetNumber(kGridSize, size);
}

int32_t CSettings::TreePaneWidth()
{
    return Number(kTreePaneWidth, 200);
}

bool CSettings::HasTreePaneWidth()
{
    // Tells a width the user left from the default: TreePaneWidth() answers 200 in both cases when
    // 200 is what was stored.
    int32_t width = 0;
    return GetNumber(kTreePaneWidth, width);
}

void CSettings::SetTreePaneWidth(int32_t width)
{
    SetNumber(kTreePaneWidth, width);
}

std::string CSettings::ImageEditor()
{
    return String(kImageEditor);
}

void CSettings::SetImageEditor(const std::string& program)
{
    SetString(kImageEditor, program);
}

std::string CSettings::RecentProjectLocation()
{
    return String(kRecentProjectLocation);
}

void CSettings::SetRecentProjectLocation(const std::string& location)
{
    SetString(kRecentProjectLocation, location);
}
