#pragma once

#include <array>
#include <string>

#include <QWidget>

#include "io/value_encoding.h"

class CProjectDocument;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

// The skin's identity and version, shown as the right pane while the tree's
// Properties item is selected. Every edit goes into the skin at once, as an
// undo step (typing in one field is one step). Only the user's edits change the
// skin: filling the fields, also from what an undo did, never does.
class CSkinPropertiesPage : public QWidget
{
    Q_OBJECT

public:
    explicit CSkinPropertiesPage(CProjectDocument& document, QWidget* parent = nullptr);

    // Fills the fields from the open skin; a field whose text already means what
    // the skin holds keeps the text as typed.
    void Load();

    QLineEdit* SkinIdField() const { return m_id; }
    QLineEdit* CopyrightField() const { return m_copyright; }
    QPlainTextEdit* DescriptionField() const { return m_description; }
    QLineEdit* VersionField(int index) const { return m_version[size_t(index)]; }

private:
    CProjectDocument& m_document;
    QLineEdit* m_id;
    QLineEdit* m_copyright;
    QPlainTextEdit* m_description;
    std::array<QLineEdit*, 4> m_version{};
    QScrollArea* m_scroll = nullptr;

    // The version the four fields show; a field without a number counts 0.
    VersionParts ShownVersion() const;
    void Apply(int field, const std::string& value);
    void OnIdChanged();
    void OnCopyrightChanged();
    void OnDescriptionChanged();
    void OnVersionChanged(int index);
};
