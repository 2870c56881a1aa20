/*
 * Lets the user choose one of three documents and an issuer, then turns the issuer's code into the
 * name, tax id and address to print. A code arrives by typing, from the search or from the
 * configuration, and each way leads to NumEdit1Exit, which shows the name or empties the field.
 * The search and that check share one SQL text, so they agree on who is eligible. Emitente later
 * reads the row by code alone, without repeating the eligibility test.
 */
#include "settlement/TCF_RFaturamentoEntrada.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

namespace {

// Entities related to the entity type of code 7 (the plant's employees).
constexpr const char* kSqlEmitentes = R"(SELECT E.CODIGO_ENTIDADE "Entidade", E.NOME "Nome", E.CPF_CNPJ
  FROM TARVO_VEN.ENTIDADE E
 WHERE EXISTS (SELECT 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
                 JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 7))";

QString Texto(db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString();
}

} // namespace

TCF_RFaturamentoEntrada::TCF_RFaturamentoEntrada(QWidget* owner) : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("CF_RFaturamentoEntrada"));
    resize(460, 210);

    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"));
    GroupBox1->SetAlign(ui::Align::alClient);
    auto radio = [this](const char* nome, const QString& texto, int y) {
        auto* b = new BotaoRadio(GroupBox1, QLatin1String(nome), texto);
        b->SetBounds(16, y, 220, 20);
        // The hook is looked up at click time, so it can be assigned after construction; while it
        // is empty a click just changes the selection.
        connect(b, &QRadioButton::clicked, this, [this] {
            if (OnEscolhaDocumento)
                OnEscolhaDocumento();
        });
        return b;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Nota Promissória"), 16);
    RadioButton2 = radio("RadioButton2", QStringLiteral("Nota Promissória Rural"), 40);
    RadioButton3 = radio("RadioButton3", QStringLiteral("Recibo"), 64);
    // OnEscolhaDocumento is still empty at this point, so the starting choice runs nothing. A
    // descendant has to set up the view for the first document itself.
    RadioButton1->SetChecked(true);

    Label1 = new ui::Label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Emitente"));
    Label1->SetBounds(16, 98, 60, 16);
    NumEdit1 = new ui::NumericEdit(GroupBox1, QStringLiteral("NumEdit1"));
    NumEdit1->DisplayFormat = QStringLiteral("0");
    NumEdit1->DecimalPlaces = 0;
    NumEdit1->SetBounds(16, 116, 80, 22);
    NumEdit1->OnExit = [this] { NumEdit1Exit(); };
    NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            // Zeroed through the reference, so whoever passed the key no longer sees F3 once the
            // search has run.
            key = 0;
            SpeedButton1->Click();
        }
    };
    SpeedButton1 = new ui::SpeedButton(GroupBox1, QStringLiteral("SpeedButton1"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa Emitente"));
    SpeedButton1->SetBounds(100, 116, 24, 22);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    Label2 = new ui::Label(GroupBox1, QStringLiteral("Label2"), QString());
    Label2->SetBounds(130, 119, 300, 16);

    Q_Entidade = ordem_compra_detalhe::novaConsulta(
        this, "Q_Entidade",
        QStringLiteral(
            "SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, UF, CEP "
            "FROM TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
}

bool TCF_RFaturamentoEntrada::NumEdit1Exit()
{
    const double codigo = NumEdit1->Value();
    if (codigo == 0)
        return true;
    // The condition can be appended with AND because kSqlEmitentes ends inside its WHERE clause;
    // an ORDER BY added there would break this query. The first column is the code itself, which
    // is not 0 here, so a null result means that no row matched.
    const QVariant emitente = ordem_compra_detalhe::primeiroValor(
        QString::fromUtf8(kSqlEmitentes) + QStringLiteral(" AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
        {{QStringLiteral("CODIGO_ENTIDADE"), codigo}});
    if (!emitente.isNull()) {
        Label2->SetCaption(BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                      QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo)
                               .toString());
        return true;
    }
    ui::ShowMessage(QStringLiteral("O Código selecionado não é um funcionário válido! "));
    NumEdit1->Clear();
    Label2->SetCaption(QString());
    // The default issuer is checked while the window is still being shown.
    if (NumEdit1->CanFocus())
        NumEdit1->SetFocus();
    return false;
}

void TCF_RFaturamentoEntrada::SpeedButton1Click()
{
    if (NumEdit1->CanFocus())
        NumEdit1->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // Code, name and tax id; the name searched with "Contendo".
    const QVariant codigo =
        F_PesquisaGlobal5->Open(QString::fromUtf8(kSqlEmitentes), 1, 2, 3, pgWordSearch, QString());
    // A search closed without a choice leaves the current code and name untouched.
    if (codigo.isNull() || !codigo.isValid())
        return;
    NumEdit1->SetValue(codigo.toDouble());
    // Setting the value in code is not leaving the field, so the check is called directly to fill
    // in the name.
    NumEdit1Exit();
}

void TCF_RFaturamentoEntrada::MostraEmitente(bool visivel)
{
    // Hiding does not clear the code: Emitente still returns the issuer of a hidden field.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{Label1, NumEdit1, SpeedButton1, Label2})
        c->SetVisible(visivel);
}

void TCF_RFaturamentoEntrada::EmitenteDefault()
{
    // A missing or non-numeric setting converts to 0 and counts as no default.
    const double padrao = BuscaValorConfig(QStringLiteral("EMITENTE_DEFAULT")).toDouble();
    if (padrao == 0)
        return;
    NumEdit1->SetValue(padrao);
    NumEdit1Exit();
}

bool TCF_RFaturamentoEntrada::AbreEmitente()
{
    // Closed first so that Open runs again with the new code. The query is left open because
    // Emitente reads its fields afterwards.
    Q_Entidade->Close();
    Q_Entidade->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->Value = NumEdit1->Value();
    Q_Entidade->Open();
    return !Q_Entidade->IsEmpty();
}

EmitenteDocumento TCF_RFaturamentoEntrada::Emitente()
{
    if (NumEdit1->Value() == 0 || !AbreEmitente())
        return {};
    QString endereco = Texto(*Q_Entidade, "ENDERECO");
    const QString numero = Texto(*Q_Entidade, "NUMERO");
    // ENDERECO "Rua A" with NUMERO "10" gives "Rua A, 10"; without a number the address stands
    // alone, with no trailing comma.
    if (!numero.isEmpty())
        endereco += QStringLiteral(", ") + numero;
    return {Texto(*Q_Entidade, "NOME"), Texto(*Q_Entidade, "CPF_CNPJ"), endereco};
}
