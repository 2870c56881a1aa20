// The page "Anexos" of the payable-title detail: the title's attached files, added, changed and
// removed through the attachment dialog, and opened from the grid's file-name link.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "payables/CopiasAnexos.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

void TF_Titulo_Pagar_Detalhe::CriaPaginaAnexos()
{
    Q_TituloPagarAnexos = new db::Query(this);
    Q_TituloPagarAnexos->setObjectName(QStringLiteral("Q_TituloPagarAnexos"));
    Q_TituloPagarAnexos->SQL =
        QStringLiteral(R"(SELECT A.ID_TITULO_PAGAR_ANEXOS, A.SEQUENCIAL_TITULO_PAGAR, A.DESCRICAO,
       A.NOME_ARQUIVO
  FROM TARVO_FIN.TITULO_PAGAR_ANEXOS A
 WHERE A.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY A.ID_TITULO_PAGAR_ANEXOS)");
    UPD_TituloPagarAnexos = new db::UpdateSql(this);
    UPD_TituloPagarAnexos->setObjectName(QStringLiteral("UPD_TituloPagarAnexos"));
    UPD_TituloPagarAnexos->InsertSQL =
        QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, "
                       "SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
                       "NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, "
                       ":NOME_ARQUIVO)");
    UPD_TituloPagarAnexos->ModifySQL = QStringLiteral(
        "UPDATE TARVO_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, "
        "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = "
        ":NOME_ARQUIVO "
        "WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    UPD_TituloPagarAnexos->DeleteSQL = QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR_ANEXOS WHERE "
                                                      "ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    Q_TituloPagarAnexos->CachedUpdates = true;
    Q_TituloPagarAnexos->UpdateObject = UPD_TituloPagarAnexos;

    DS_TituloPagarAnexos = new db::DataSource(this);
    DS_TituloPagarAnexos->setObjectName(QStringLiteral("DS_TituloPagarAnexos"));
    DS_TituloPagarAnexos->SetDataSet(Q_TituloPagarAnexos);
    cxGridAnexos->SetDataSource(DS_TituloPagarAnexos);
    cxGridAnexos->SetReadOnly(true);
    // The file name is a link: blue, and a click opens the file.
    cxGridAnexos->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("NOME_ARQUIVO"))
            estilo.Foreground = Qt::blue;
    };
    cxGridAnexos->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("NOME_ARQUIVO"))
            cxGridAnexosAbreArquivo();
    };
    cxGridAnexos->OnDblClick = [this] { btnModificaAnexo->Click(); };

    PopupAnexos = new ui::PopupMenu(cxGridAnexos, QStringLiteral("PopupAnexos"));
    AdicionaAnexo1 = new ui::MenuItem(PopupAnexos, QStringLiteral("AdicionaAnexo1"),
                                      QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    ModificaAnexo1 = new ui::MenuItem(PopupAnexos, QStringLiteral("ModificaAnexo1"),
                                      QStringLiteral("&Modifica"), QKeySequence(Qt::ALT | Qt::Key_Return));
    ExcluiAnexo1 = new ui::MenuItem(PopupAnexos, QStringLiteral("ExcluiAnexo1"), QStringLiteral("&Exclui"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete));
    cxGridAnexos->SetPopupMenu(PopupAnexos);

    btnAdicionaAnexo->OnClick = [this] { btnAdicionaAnexoClick(); };
    btnModificaAnexo->OnClick = [this] { btnModificaAnexoClick(); };
    btnExcluiAnexo->OnClick = [this] { btnExcluiAnexoClick(); };
    AdicionaAnexo1->OnClick = [this] { btnAdicionaAnexo->Click(); };
    ModificaAnexo1->OnClick = [this] { btnModificaAnexo->Click(); };
    ExcluiAnexo1->OnClick = [this] { btnExcluiAnexo->Click(); };

    Q_TituloPagarAnexos->AfterInsert = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->Value =
            ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_PAGAR_ANEXOS"));
        q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    };
    Q_TituloPagarAnexos->BeforePost = [](db::Query& q) {
        auto recusa = [](const QString& texto) {
            ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
            throw platform::Abort();
        };
        if (q.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString().trimmed().isEmpty())
            recusa(QStringLiteral(
                "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
        if (q.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
            recusa(
                QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por "
                               "favor verifique."));
    };
    Q_TituloPagarAnexos->AfterOpen = [this](db::Query& q) {
        const bool temAnexos = !q.IsEmpty();
        btnAdicionaAnexo->SetEnabled(true);
        btnModificaAnexo->SetEnabled(temAnexos);
        btnExcluiAnexo->SetEnabled(temAnexos);
        AdicionaAnexo1->SetEnabled(true);
        ModificaAnexo1->SetEnabled(temAnexos);
        ExcluiAnexo1->SetEnabled(temAnexos);
    };
}

void TF_Titulo_Pagar_Detalhe::AbreAnexos()
{
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_TituloPagarAnexos->Open();
}

void TF_Titulo_Pagar_Detalhe::btnAdicionaAnexoClick()
{
    if (!btnAdicionaAnexo->Enabled() || !Editando())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos& dialogo = *F_Titulo_Pagar_Detalhe_Anexos;
    // 1: the rows need the title stored.
    if (MainTable->State() == db::DataSetState::Insert) {
        GravaTitulo();
        if (!Editando())
            MainTable->Edit();
    }
    if (!Q_TituloPagarAnexos->Active())
        AbreAnexos();
    // 2
    if (ModoDevolucao()) {
        Q_TituloPagarAnexos->Insert();
        dialogo.ShowModal();
    } else {
        dialogo.NovoRegistro(*Q_TituloPagarAnexos);
    }
    // 3
    if (v_nota_entrada_fechado != 1 && !Editando())
        MainTable->Edit();
    AbreAnexos();
}

void TF_Titulo_Pagar_Detalhe::btnModificaAnexoClick()
{
    if (!btnModificaAnexo->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos& dialogo = *F_Titulo_Pagar_Detalhe_Anexos;
    if (MainTable->State() == db::DataSetState::Insert) {
        GravaTitulo();
        if (!Editando())
            MainTable->Edit();
    }
    if (ModoDevolucao()) {
        Q_TituloPagarAnexos->Edit();
        dialogo.ShowModal();
    } else {
        dialogo.AlteraRegistro(*Q_TituloPagarAnexos);
    }
}

void TF_Titulo_Pagar_Detalhe::btnExcluiAnexoClick()
{
    if (!btnExcluiAnexo->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (ModoDevolucao()) {
        // Written at once inside the wizard's unit of work, as the dialog writes the rows it saves:
        // re-opening the list would otherwise drop the cached deletion.
        Q_TituloPagarAnexos->Delete();
        Q_TituloPagarAnexos->ApplyUpdates();
        Q_TituloPagarAnexos->CommitUpdates();
    } else {
        F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(*Q_TituloPagarAnexos);
    }
    AbreAnexos();
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosAbreArquivo()
{
    if (!Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    AbreAnexoTitulo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->Value());
}
