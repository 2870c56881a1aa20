#include "edoc/TF_eDocObservacao.h"

#include "edoc/TF_eDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QTextCursor>

QPointer<TF_eDocObservacao> F_eDocObservacao;

TF_eDocObservacao::TF_eDocObservacao(TF_eDoc* manager) : TF_DetailGrid5(manager), m_manager(manager)
{
    setObjectName(QStringLiteral("F_eDocObservacao"));
    SetCaption(QStringLiteral("Observações"));
    resize(560, 330);
    B_Novo->SetVisible(false);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Observações"));
    Label1->SetBounds(10, 46, 200, 16);
    DBMemoObservacao = new ui::DBMemo(this, QStringLiteral("DBMemoObservacao"), manager->DS_Observacoes,
                                      QStringLiteral("OBSERVACOES"));
    DBMemoObservacao->SetBounds(10, 64, 540, 256);
}

void TF_eDocObservacao::FormShow()
{
    TF_DetailGrid5::FormShow();
    // A cancelled note keeps its text; CT-e and MDF-e rows stay editable.
    const QString tipo = m_manager->Q_Observacoes->FieldByName(QStringLiteral("TIPO"))->AsString();
    bool somenteLeitura = false;
    if (tipo == QLatin1String("ns") || tipo == QLatin1String("ne")) {
        db::Query* selecao = m_manager->selecionarNFe();
        selecao->First();
        somenteLeitura = !selecao->IsEmpty() &&
                         selecao->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("C");
    }
    DBMemoObservacao->SetReadOnly(somenteLeitura);
    QTextCursor cursor = DBMemoObservacao->textCursor();
    cursor.movePosition(QTextCursor::End);
    DBMemoObservacao->setTextCursor(cursor);
}

void TF_eDocObservacao::B_GravaClick()
{
    gravaObservacoes();
    Close();
}

void TF_eDocObservacao::gravaObservacoes()
{
    const QString tipo = m_manager->Q_Observacoes->FieldByName(QStringLiteral("TIPO"))->AsString();
    // Each kind goes to its own table: a CT-e or MDF-e text never reaches the notes.
    if (tipo == QLatin1String("ns"))
        gravarObservacaoSaida(*m_manager->selecionarNFe());
    else if (tipo == QLatin1String("ne"))
        gravarObservacaoEntrada(*m_manager->selecionarNFe());
    else if (tipo == QLatin1String("ct"))
        gravarObservacaoCTe(*m_manager->selecionarCTe());
    else if (tipo == QLatin1String("mdf"))
        gravarObservacaoMDFe(*m_manager->selecionarMDFe());
    else
        ui::MessageDlg(QStringLiteral("Problemas ao gravar Observações!\r") +
                           QStringLiteral("Tipo de documento sem gravação de observações: ") + tipo,
                       ui::mtError, {ui::mbOK});
}

void TF_eDocObservacao::gravarObservacaoSaida(db::Query& Q_Notas)
{
    gravaNotas(Q_Notas, QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = :OBSERVACOES "
                                       "WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
}

void TF_eDocObservacao::gravarObservacaoEntrada(db::Query& Q_Notas)
{
    gravaNotas(Q_Notas, QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET OBSERVACOES_ADICIONAIS = :OBSERVACOES "
                                       "WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
}

void TF_eDocObservacao::gravarObservacaoCTe(db::Query& Q_Notas)
{
    gravaNotas(Q_Notas,
               QStringLiteral("UPDATE TARVO_FIS.CTE SET OBSERVACOES_GERAIS = :OBSERVACOES WHERE ID_CTE = :ID_NOTA_FISCAL"),
               QStringLiteral("Atenção! Existe mais de uma CTe selecionada. Esta observação será aplicada em todas "
                              "CTe´s selecionadas.\rCofirma a operação?"),
               QStringLiteral("ID_CTE"));
}

void TF_eDocObservacao::gravarObservacaoMDFe(db::Query& Q_Notas)
{
    gravaNotas(Q_Notas,
               QStringLiteral("UPDATE TARVO_FIS.MDFE SET INFORMACAO_COMPLEMENTAR = :OBSERVACOES WHERE ID_MDFE = "
                              ":ID_NOTA_FISCAL"),
               QStringLiteral("Atenção! Existe mais de um MDFe selecionado. Esta observação será aplicada em todos "
                              "MDFe´s selecionados.\rCofirma a operação?"),
               QStringLiteral("ID_MDFE"));
}

void TF_eDocObservacao::gravaNotas(db::Query& Q_Notas, const QString& sql, const QString& pergunta,
                                   const QString& campoId)
{
    if (Q_Notas.RecordCount() > 1 &&
        ui::MessageBox(pergunta.isEmpty() ? QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta "
                                                           "observação será aplicada em todas NFe´s selecionadas.\r"
                                                           "Cofirma a operação?")
                                          : pergunta,
                       QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2) != ui::IDYES)
        return;
    const QString texto = DBMemoObservacao->Text();
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            db::Query grava;
            grava.SQL = sql;
            for (Q_Notas.First(); !Q_Notas.Eof(); Q_Notas.Next()) {
                grava.ParamByName(QStringLiteral("OBSERVACOES"))->AsString = texto;
                grava.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
                    QVariant(Q_Notas.FieldByName(campoId)->Value);
                grava.ExecSQL();
            }
        });
    } catch (const platform::Abort&) {
        throw;
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const platform::Exception*>(&e);
        ui::MessageDlg(QStringLiteral("Problemas ao gravar Observações!\r") +
                           (erro ? erro->message() : QString::fromUtf8(e.what())),
                       ui::mtError, {ui::mbOK});
    }
}
