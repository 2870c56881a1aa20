/*
 * Finds, searches and shows the bank account that receives a write-off, and builds the account
 * panel and the titles grid. The exact lookup and the search dialog put their own select list and
 * order around one shared set of conditions, so both follow the same rules on which accounts are
 * allowed. The lookup's optional result is what fills the panel's five labels, in the order of the
 * array built with the panel. Nothing is kept here between calls.
 */
#include "receivables/PaineisRecebimento.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"

namespace receivables {

namespace {

// Starts at FROM because each query brings its own select list, and ends in a newline so that
// further AND lines can follow. The aliases C, A and B are used by those select lists. The inner
// joins drop an account without agency or bank.
const char* const kSqlContas = R"(  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE C.Ativa = 'S'
   AND tarvo_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo_baixa, c.sequencial_conta_corrente) = 1
)";

// The accounts' conditions and their values.
QString Condicoes(int tipoBaixa, const QVariant& empresaLocal, QVariantMap& parametros)
{
    QString sql = QLatin1String(kSqlContas);
    parametros.insert(QStringLiteral("tipo_baixa"), tipoBaixa);
    // The LOCAL value goes in only together with its condition, so the parameter map follows the
    // text whether or not the installation limits accounts to the local company.
    if (BuscaValorConfig(QStringLiteral("utiliza_empresa_local")).toInt() == 1) {
        sql += QStringLiteral("   AND ") + CondicaoEmpresaLocal() + u'\n';
        parametros.insert(QStringLiteral("LOCAL"), empresaLocal);
    }
    return sql;
}

} // namespace

std::optional<ContaRecebimento> LocalizaContaRecebimento(int tipoBaixa, const QString& numero,
                                                         const QVariant& empresaLocal)
{
    QVariantMap parametros{{QStringLiteral("NUMERO_CONTA"), numero.trimmed()}};
    // Condicoes adds its values to parametros while the text is put together, so the statement has
    // to be complete before the query runs.
    const QString sql =
        QStringLiteral(R"(SELECT /*PRG #5155*/ C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, B.CODIGO_BANCO,
       B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA
)") + Condicoes(tipoBaixa, empresaLocal, parametros) +
        QStringLiteral("   AND C.NUMERO_CONTA = :NUMERO_CONTA\n ORDER BY C.SEQUENCIAL_CONTA_CORRENTE");
    auto conta = ConsultaComParametros(sql, parametros);
    // Only the first row is read: when several permitted accounts share a number, the ascending
    // order makes the one with the lowest key win.
    if (conta->IsEmpty())
        return std::nullopt;
    const auto texto = [&](const char* coluna) {
        return conta->FieldByName(QLatin1String(coluna))->AsString();
    };
    ContaRecebimento c;
    c.sequencial = conta->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    c.nome = texto("NOME");
    c.codigoBanco = texto("CODIGO_BANCO");
    c.nomeBanco = texto("NOME_BANCO");
    c.codigoAgencia = texto("CODIGO_AGENCIA");
    c.nomeAgencia = texto("NOME_AGENCIA");
    return c;
}

PainelConta CriaPainelConta(QWidget* janela, const QString& titulo, int y)
{
    const auto rotulo = [janela](const char* nome, const QString& texto, int x, int topo, int w) {
        auto* l = new ui::Label(janela, QLatin1String(nome), texto);
        l->SetBounds(x, topo, w, 15);
        return l;
    };
    PainelConta p;
    p.titulo = rotulo("Label_Conta", titulo, 8, y, 120);
    p.numero = new ui::Edit(janela, QStringLiteral("Edit3"));
    p.numero->SetBounds(8, y + 16, 110, 22);
    p.pesquisa = new ui::SpeedButton(janela, QStringLiteral("b_conta"), QStringLiteral("..."));
    p.pesquisa->SetBounds(120, y + 16, 22, 22);
    // The slots follow the order in which MostraContaRecebimento lists its texts: account name,
    // bank code, bank name, agency code, agency name. The fixed captions beside them are not
    // returned.
    p.descricoes[0] = rotulo("Label12", QString(), 150, y + 20, 300);
    rotulo("Label_Banco", QStringLiteral("Banco:"), 8, y + 46, 50);
    p.descricoes[1] = rotulo("Label6", QString(), 60, y + 46, 40);
    p.descricoes[2] = rotulo("Label22", QString(), 104, y + 46, 240);
    rotulo("Label_Agencia", QStringLiteral("Agência:"), 350, y + 46, 60);
    p.descricoes[3] = rotulo("Label16", QString(), 412, y + 46, 50);
    p.descricoes[4] = rotulo("Label11", QString(), 466, y + 46, 220);
    return p;
}

void MostraContaRecebimento(const std::optional<ContaRecebimento>& conta,
                            const std::array<ui::Label*, 5>& rotulos)
{
    // Both branches give five texts, one per label, so the loop's index stays in range and a
    // missing account wipes what an earlier one left.
    const QStringList textos = conta ? QStringList{conta->nome, conta->codigoBanco, conta->nomeBanco,
                                                   conta->codigoAgencia, conta->nomeAgencia}
                                     : QStringList(5, QString());
    for (size_t i = 0; i < rotulos.size(); ++i)
        rotulos[i]->SetCaption(textos[int(i)]);
}

QVariant PesquisaContaRecebimento(int tipoBaixa, const QVariant& empresaLocal, bool comBanco)
{
    // :WordSearch gets no value here; the statement reaches AbrePesquisaGlobal with only the
    // conditions' values in parametros.
    QVariantMap parametros;
    const QString sql =
        QStringLiteral(R"(SELECT /*PRG #5156*/ C.NUMERO_CONTA "Conta", C.NOME "Nome", A.NOME "Agência")") +
        (comBanco ? QStringLiteral(R"(, B.NOME "Banco")") : QString()) + u'\n' +
        Condicoes(tipoBaixa, empresaLocal, parametros) +
        QStringLiteral("   and c.nome like :WordSearch\n ORDER BY C.NOME");
    return AbrePesquisaGlobal(sql, 1, true, parametros);
}

GradeTitulos CriaGradeTitulos(QWidget* janela, db::DataSource* titulos, const QString& tituloBruto, int y,
                              int largura, int altura)
{
    GradeTitulos g;
    g.grade = new ui::DbGrid(janela, QStringLiteral("DBGrid1"), titulos);
    g.grade->SetBounds(8, y, largura, altura);
    g.grade->SetReadOnly(true);
    g.grade->SetRowSelect(true);
    // What the row indicator and the frame leave, so that "Líquido" is not cut.
    const int coluna = (largura - 120) / 5;
    // With a width of 720, coluna is (720 - 120) / 5 = 120 and the columns take 60 + 145 + 4 x 120
    // = 685, which leaves 35 pixels. Other widths leave the same 35, plus up to 4 lost in the
    // integer division, so widening one column means narrowing another.
    g.grade->AddColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 60);
    g.grade->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), coluna + 25);
    g.grade->AddColumn(QStringLiteral("VALOR_BRUTO"), tituloBruto, coluna);
    g.grade->AddColumn(QStringLiteral("ACRESCIMOS"), QStringLiteral("Acréscimos"), coluna);
    g.grade->AddColumn(QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"), coluna);
    g.grade->AddColumn(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Líquido"), coluna);
    g.menu = new ui::PopupMenu(janela, QStringLiteral("PopupMenu_Titulos"));
    g.modifica = new ui::MenuItem(g.menu, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                  QKeySequence(Qt::Key_Return));
    g.exclui = new ui::MenuItem(g.menu, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                QKeySequence(Qt::CTRL | Qt::Key_Delete));
    g.grade->SetPopupMenu(g.menu);
    EnterNaArea(g.grade, g.modifica);
    return g;
}

} // namespace receivables
