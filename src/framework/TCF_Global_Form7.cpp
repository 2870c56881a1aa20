/*
 * Builds the window frame shared by its descendants and remembers, per dataset and field, how the
 * field takes part in write-back statements. SetFlagField and SetFlagKey fill that map and
 * FieldFlags reads it, with a default for fields not yet set.
 */
#include "framework/TCF_Global_Form7.h"

#include "framework/MolduraJanela.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

TCF_Global_Form7::TCF_Global_Form7(QWidget* owner) : ui::Form(owner)
{
    resize(640, 420);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    KeyPreview = true;
    const MolduraJanela moldura = CriaMoldura(this);
    // The members have no initial values, so they must be filled from the frame before the
    // separators below use them as parents.
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    Template_Separator1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("Template_Separator1"));
    Panel_Separator_1 = CriaSeparador(Panel_ToolBar, "Panel_Separator_1");
}

void TCF_Global_Form7::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::NextControl);
}

void TCF_Global_Form7::SetFlagField(db::Query& DataSet, const QStringList& Field, UpdateFlags Flags)
{
    for (const QString& nome : Field) {
        db::Field* campo = DataSet.FieldByName(nome);
        // Names are stored in upper case to match the lookup in FieldFlags, and an earlier entry
        // is replaced.
        m_flags.insert({&DataSet, campo->FieldName().toUpper()}, Flags);
        campo->Required = false;
    }
}

void TCF_Global_Form7::SetFlagKey(db::Query& DataSet, const QStringList& Keys)
{
    // Only fields the dataset has at the time of the call are covered.
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const QString nome = DataSet.Fields(i)->FieldName();
        const bool chave = Keys.contains(nome, Qt::CaseInsensitive);
        // Starts from the current flags, so a SetFlagField made earlier is built upon, while a
        // later one replaces the result. An unset field goes from 0x3 to 0x7 as a key and to 0x1
        // otherwise.
        UpdateFlags flags = FieldFlags(DataSet, nome);
        if (chave)
            flags |= UpdateFlags(UpdateFlag::pfInUpdate) | UpdateFlag::pfInWhere | UpdateFlag::pfInKey;
        else
            flags &= ~UpdateFlags(UpdateFlag::pfInWhere);
        m_flags.insert({&DataSet, nome.toUpper()}, flags);
    }
}

UpdateFlags TCF_Global_Form7::FieldFlags(const db::Query& DataSet, const QString& Field) const
{
    // The dataset counts by its address: another object with the same fields has its own flags.
    return m_flags.value({&DataSet, Field.toUpper()},
                         UpdateFlags(UpdateFlag::pfInUpdate) | UpdateFlag::pfInWhere);
}
