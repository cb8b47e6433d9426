#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

// The skin's identity and version, shown as the right pane while the tree's
// Properties item is selected. Every edit goes into the skin at once, as an
// undo step (typing in one field is one step).
class CSkinPropertiesPage : public QWidget
{
    Q_OBJECT

public:
    explicit CSkinPropertiesPage(QWidget* parent = nullptr);

    // Fills the fields from the open skin.
    void Load();

    QLineEdit* SkinIdField() const { return m_id; }
    QLineEdit* CopyrightField() const { return m_copyright; }
    QPlainTextEdit* DescriptionField() const { return m_description; }
    QLineEdit* VersionField(int index) const { return m_version[size_t(index)]; }

    // The four numbers of a version string; parts that cannot be read are 0.
    static std::array<int32_t, 4> SplitVersion(const std::string& version);

private:
    QLineEdit* m_id;
    QLineEdit* m_copyright;
    QPlainTextEdit* m_description;
    std::array<QLineEdit*, 4> m_version{};
    QScrollArea* m_scroll = nullptr;
    std::array<int32_t, 4> m_parts{};
    bool m_loading = false;
    bool m_applying = false;
    bool m_reloading = false;

    void Apply(int field, const std::string& value);
    void OnIdChanged();
    void OnCopyrightChanged();
    void OnDescriptionChanged();
    void OnVersionChanged(int index);
};
