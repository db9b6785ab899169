#pragma once
// The four-language strings a standards form carries besides the message ids: one row per control
// name (Simplified Chinese, English, Traditional Chinese, Japanese), set on the controls of that
// name and on the form's caption.

#include <QString>

#include <array>
#include <map>
#include <string>

class QWidget;

using FormTextTable = std::map<std::string, std::array<const char *, 4>>;

// The text of name in language 1..4 (other languages: the first); empty for a name not in the table.
QString FormText(const FormTextTable &texts, const QString &name, int language);
// The form's caption (when its name is in the table) and the text of every button, group box and
// label whose name is.
void ApplyFormTexts(QWidget &form, const FormTextTable &texts, int language);
