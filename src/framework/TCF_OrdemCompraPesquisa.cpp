#include "framework/TCF_OrdemCompraPesquisa.h"

#include "framework/MolduraJanela.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

namespace {

// Whole numbers, typed and shown without separators.
ui::NumericEdit* numeroInteiro(QWidget* parent, const QString& nome, int left, int top, int width)
{
    auto* e = new ui::NumericEdit(parent, nome);
    e->DisplayFormat = QStringLiteral("0");
    e->DecimalPlaces = 0;
    e->SetValue(0);
    e->SetBounds(left, top, width, 22);
    return e;
}

} // namespace

TCF_OrdemCompraPesquisa::TCF_OrdemCompraPesquisa(QWidget* owner) : TF_Pesquisa5(owner)
{
    resize(420, 250);
    ToolBar1 = CriaMoldura(this).ToolBar1;
    SpeedButton1 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Localizar"),
                                       QStringLiteral("Localizar informações - Use F9"));
    SpeedButton1->SetFlat(true);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);

    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Detalhes"));
    auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, int left, int top, int width) {
        auto* l = new ui::Label(pai, QString::fromLatin1(nome), texto);
        l->SetBounds(left, top, width, 16);
        return l;
    };
    Label1 = rotulo(TabSheet1, "Label1", QStringLiteral("Assessor"), 8, 8, 100);
    NumEdit4 = numeroInteiro(TabSheet1, QStringLiteral("NumEdit4"), 8, 24, 80);
    SpeedButton2 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa assessores"));
    SpeedButton2->SetBounds(90, 24, 24, 22);
    Label6 = rotulo(TabSheet1, "Label6", QString(), 120, 28, 270);
    Label2 = rotulo(TabSheet1, "Label2", QStringLiteral("Pecuarista"), 8, 52, 100);
    NumEdit5 = numeroInteiro(TabSheet1, QStringLiteral("NumEdit5"), 8, 68, 80);
    SpeedButton3 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton3"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa proprietários"));
    SpeedButton3->SetBounds(90, 68, 24, 22);
    Label7 = rotulo(TabSheet1, "Label7", QString(), 120, 72, 270);
    Label3 = rotulo(TabSheet1, "Label3", QStringLiteral("Espécie"), 8, 96, 100);
    DBLookupComboBox1 = new ui::LookupComboBox(TabSheet1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 112, 220, 22);
    Label4 = rotulo(TabSheet1, "Label4", QStringLiteral("Número OC"), 240, 96, 100);
    NumEdit6 = numeroInteiro(TabSheet1, QStringLiteral("NumEdit6"), 240, 112, 100);

    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Período"));
    CheckBox7 = new ui::CheckBox(TabSheet2, QStringLiteral("CheckBox7"), QStringLiteral("Selecionar Data"));
    CheckBox7->SetBounds(8, 8, 200, 20);
    RadioGroup1 = new ui::RadioGroup(TabSheet2, QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Ordem de Compra"), QStringLiteral("Abate"),
                           QStringLiteral("Fechamento"), QStringLiteral("Emissão")});
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetBounds(8, 32, 390, 70);
    Label8 = rotulo(TabSheet2, "Label8", QStringLiteral("Data Inicial"), 8, 108, 100);
    DezoveDateTimeEdit1 = new ui::DateEdit(TabSheet2, QStringLiteral("DezoveDateTimeEdit1"));
    DezoveDateTimeEdit1->SetBounds(8, 124, 110, 22);
    Label9 = rotulo(TabSheet2, "Label9", QStringLiteral("Data Final"), 130, 108, 100);
    DezoveDateTimeEdit2 = new ui::DateEdit(TabSheet2, QStringLiteral("DezoveDateTimeEdit2"));
    DezoveDateTimeEdit2->SetBounds(130, 124, 110, 22);

    TabSheet3 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Situação"));
    auto situacao = [this](const char* nome, const QString& texto, int left, int top) {
        auto* c = new ui::CheckBox(TabSheet3, QString::fromLatin1(nome), texto);
        c->SetBounds(left, top, 150, 20);
        c->SetChecked(true);
        return c;
    };
    CheckBox1 = situacao("CheckBox1", QStringLiteral("Pendentes"), 8, 8);
    CheckBox2 = situacao("CheckBox2", QStringLiteral("Fechadas"), 8, 32);
    CheckBox3 = situacao("CheckBox3", QStringLiteral("Recebidas"), 8, 56);
    CheckBox4 = situacao("CheckBox4", QStringLiteral("Calculadas"), 170, 8);
    CheckBox5 = situacao("CheckBox5", QStringLiteral("Aprovadas"), 170, 32);
    CheckBox6 = situacao("CheckBox6", QStringLiteral("Canceladas"), 170, 56);
    PageControl1->SetActivePage(TabSheet1);

    Q_Tipo_Entidade = new db::Query(this);
    Q_Tipo_Entidade->setObjectName(QStringLiteral("Q_Tipo_Entidade"));
    Q_Tipo_Entidade->SQL = QStringLiteral(R"(SELECT
  (SELECT ID_TIPO_ENTIDADE FROM TARVO_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ASSESSOR) "Assessor",
  (SELECT ID_TIPO_ENTIDADE FROM TARVO_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_PECUARISTA) "Pecuarista"
  FROM DUAL)");
    AddComponent(Q_Tipo_Entidade, ui::ComponentKind::Query);
}

void TCF_OrdemCompraPesquisa::PreparaConsultas()
{
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->ParamByName(QStringLiteral("CODIGO_TIPO_ASSESSOR"))->AsInteger = 6;
    Q_Tipo_Entidade->ParamByName(QStringLiteral("CODIGO_TIPO_PECUARISTA"))->AsInteger = 5;
    Q_Tipo_Entidade->Open();
}

void TCF_OrdemCompraPesquisa::PesquisaEntidade(ui::NumericEdit* codigo, const QString& papel)
{
    if (codigo->CanFocus())
        codigo->SetFocus();
    if (!Q_Tipo_Entidade->Active())
        PreparaConsultas();
    PesquisaEntidadeDoTipo(codigo, Q_Tipo_Entidade->FieldByName(papel)->Value().toLongLong());
}

void TCF_OrdemCompraPesquisa::PesquisaEntidadeDoTipo(ui::NumericEdit* codigo, qint64 idTipoEntidade)
{
    // The type id is a number read from the database, never typed text.
    const QString sql =
        QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ "
                       "  FROM TARVO_VEN.ENTIDADE E "
                       "  JOIN TARVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE "
                       " WHERE R.ID_TIPO_ENTIDADE = ") +
        QString::number(idTipoEntidade);
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    codigo->SetValue(escolha.toDouble());
    codigo->OnExit();
}

bool TCF_OrdemCompraPesquisa::EntidadeDoTipo(double idEntidade, const QVariant& idTipoEntidade)
{
    db::Query relacao;
    relacao.SQL =
        QStringLiteral("SELECT 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE "
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE");
    relacao.ParamByName(QStringLiteral("ID_ENTIDADE"))->AsFloat = idEntidade;
    relacao.ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->Value = idTipoEntidade;
    relacao.Open();
    return !relacao.IsEmpty();
}
