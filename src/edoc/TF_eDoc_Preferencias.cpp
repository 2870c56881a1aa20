// The user's e-document printer: read when the manager shows, written when it closes.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

// Keeps a user's choice of e-document printer between the screen and the preference table. Loading
// finds the entity behind the database user, opens that entity's preference row and sets the check
// box, whose click handler fills and shows the printer combo. Saving reuses the entity id and the
// still open row to choose between an update and an insert, so loading must come first.
void TF_eDoc::carregarPreferenciasImpressao()
{
    ComboBoxImpressoras->clear();
    db::Query entidade;
    entidade.SQL = QStringLiteral(
        "SELECT MAX(ID_ENTIDADE) AS ID_ENTIDADE FROM TARVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(TRIM(USER))");
    // MAX yields one row even for a user with no employee record, so the field can be read without
    // an empty check; the id is then null and saving later does nothing.
    entidade.Open();
    vIdEntidadePreferencias = QVariant(entidade.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value);
    Q_UsuarioPreferencias->Close();
    Q_UsuarioPreferencias->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = vIdEntidadePreferencias;
    Q_UsuarioPreferencias->Open();
    const bool utiliza = !Q_UsuarioPreferencias->IsEmpty() &&
                         Q_UsuarioPreferencias->FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC"))->AsInteger() == 1;
    if (utiliza) {
        CheckUtilizaImpressaoEdoc->SetChecked(true);
    } else {
        // With signals blocked, unchecking does not reach the click handler, which is why the
        // combo is hidden by hand below.
        CheckUtilizaImpressaoEdoc->blockSignals(true);
        CheckUtilizaImpressaoEdoc->setChecked(false);
        CheckUtilizaImpressaoEdoc->blockSignals(false);
        ComboBoxImpressoras->SetVisible(false);
    }
}

void TF_eDoc::CheckUtilizaImpressaoEdocClick()
{
    if (CheckUtilizaImpressaoEdoc->Checked()) {
        ComboBoxImpressoras->SetVisible(true);
        // With no stored row the name stays empty, and the combo then falls back to its first
        // printer.
        const QString guardada = Q_UsuarioPreferencias->Active() && !Q_UsuarioPreferencias->IsEmpty()
                                     ? Q_UsuarioPreferencias->FieldByName(QStringLiteral("IMPRESSORA"))->AsString()
                                     : QString();
        const bool lista = Manager->Q_Parametros->Active() && !Manager->Q_Parametros->IsEmpty();
        carregarImpressorasEdoc(
            lista ? Manager->Q_Parametros->FieldByName(QStringLiteral("IMPRESSORAS_EDOC"))->AsString() : QString(),
            guardada);
    } else {
        ComboBoxImpressoras->clear();
        ComboBoxImpressoras->SetVisible(false);
    }
}

// Rebuilds the combo from a semicolon-separated list. For "A; ;B" the items are A and B, so a
// stored "B" is found at index 1, although it is the third piece of the list.
void TF_eDoc::carregarImpressorasEdoc(const QString& lista, const QString& impressora)
{
    ComboBoxImpressoras->clear();
    for (const QString& parte : lista.split(QLatin1Char(';'))) {
        const QString nome = parte.trimmed();
        if (!nome.isEmpty())
            ComboBoxImpressoras->addItem(nome);
    }
    // The stored printer is found by its name among the items shown: a blank piece of the list
    // would otherwise shift the choice to the next printer.
    const int escolhida = impressora.trimmed().isEmpty() ? -1 : ComboBoxImpressoras->findText(impressora.trimmed());
    // A stored printer that is blank or no longer listed gives -1, which is raised to 0, the first
    // item. An empty combo keeps -1, as there is nothing to select.
    ComboBoxImpressoras->SetItemIndex(ComboBoxImpressoras->count() ? qMax(escolhida, 0) : -1);
}

// Index 0 counts as no specific printer, just like an empty combo: with items A and B, choosing A
// returns an empty string and choosing B returns "B".
QString TF_eDoc::impressoraEdoc() const
{
    if (CheckUtilizaImpressaoEdoc->Checked() && ComboBoxImpressoras->ItemIndex() > 0)
        return ComboBoxImpressoras->Text();
    return QString();
}

void TF_eDoc::gravarPreferenciasImpressao()
{
    // Without an entity of the user there is nobody to keep the choice for.
    if (vIdEntidadePreferencias.isNull() || !vIdEntidadePreferencias.isValid())
        return;
    const bool utiliza = CheckUtilizaImpressaoEdoc->Checked();
    QString impressora;
    // Unlike impressoraEdoc, this keeps the name of the first item too, so the stored choice can
    // be found again on the next load.
    if (utiliza)
        impressora = ComboBoxImpressoras->Text();
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        db::Query grava;
        // In the update, Oracle treats an empty printer name as null. Checked with an empty combo,
        // UTILIZA = 1 therefore keeps the stored printer; unchecked, the CASE gives null and the
        // printer is erased.
        if (Q_UsuarioPreferencias->Active() && !Q_UsuarioPreferencias->IsEmpty()) {
            grava.SQL = QStringLiteral("UPDATE TARVO.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = :UTILIZA, "
                                       "IMPRESSORA = NVL(:IMPRESSORA, CASE WHEN :UTILIZA = 1 THEN IMPRESSORA END) "
                                       "WHERE ID_USUARIO_PREFERENCIAS = :ID");
            grava.ParamByName(QStringLiteral("ID"))->Value =
                QVariant(Q_UsuarioPreferencias->FieldByName(QStringLiteral("ID_USUARIO_PREFERENCIAS"))->Value);
        } else {
            grava.SQL = QStringLiteral("INSERT INTO TARVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, "
                                       "UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE) VALUES (:ID, :UTILIZA, "
                                       ":IMPRESSORA, :ID_ENTIDADE)");
            // The sequence is read only on this branch, so updating an existing row uses up no
            // number.
            grava.ParamByName(QStringLiteral("ID"))->AsFloat = ProximoSequencial(QStringLiteral("TARVO.SQ_USUARIO_PREFERENCIAS"));
            grava.ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = vIdEntidadePreferencias;
        }
        // These two parameters occur in both statements and are therefore set once after the
        // branch, while the others belong to one branch or are filled differently.
        grava.ParamByName(QStringLiteral("UTILIZA"))->AsInteger = utiliza ? 1 : 0;
        grava.ParamByName(QStringLiteral("IMPRESSORA"))->AsString = impressora;
        grava.ExecSQL();
    });
}
