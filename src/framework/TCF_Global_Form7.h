#pragma once
// The frame of the further generation: tool bar with its separators, Enter moves on (also out
// of a memo).
#include "platform/ui/Form.h"

#include <QFlags>
#include <QHash>
#include <QPair>
#include <QStringList>

namespace db {
class Query;
}

namespace ui {
class BevelLine;
class Panel;
class ToolBar;
class ToolSeparator;
} // namespace ui

// How a field takes part in the statements that write its dataset back.
enum class UpdateFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
Q_DECLARE_FLAGS(UpdateFlags, UpdateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateFlags)

class TCF_Global_Form7 : public ui::Form
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::ToolSeparator* Template_Separator1;
    ui::Panel* Panel_Separator_1;

    void FormKeyPress(QChar& key) override;

    // Each named field gets exactly these flags and stops being required.
    void SetFlagField(db::Query& DataSet, const QStringList& Field, UpdateFlags Flags);
    // The named fields become the key (in update, in where, in key); every other field leaves
    // the where clause.
    void SetFlagKey(db::Query& DataSet, const QStringList& Keys);
    // The flags of a field of a dataset; in update and in where until set.
    UpdateFlags FieldFlags(const db::Query& DataSet, const QString& Field) const;

private:
    QHash<QPair<const db::Query*, QString>, UpdateFlags> m_flags;
};
