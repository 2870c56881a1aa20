// The launch-form decision of the payment-modality window: for each paying bank and modality code,
// the page shown, the tabs left, the panels, labels and radio items, and the columns written; the
// older show-time decision of the HSBC and first Bradesco tabs; the favoured-party and payer
// defaults of a new row; a code no table names changing nothing.
#include "ModalidadeFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Campos.h"

#include <QRadioButton>
#include <utility>

namespace {

using TituloPagarModalidadeCampos = ModalidadeFixture;
using Colunas = std::vector<std::pair<const char*, QVariant>>;

// The state a case expects; an empty page leaves the tabs unchecked.
struct Caso
{
    // Bank and layout together choose the bank's tab. Bank 237 appears with two layouts: "CNAB
    // 240" leads to pages such as TabPix, "PAGFOR" to pages such as TabSheet_doc.
    int banco;
    const char* leiaute;
    const char* codigo;
    // Columns written before the code is set, so that a later change, or the lack of one, can be
    // seen.
    Colunas antes;
    const char* pagina;
    // The tabs expected visible, in the order of the bank's page table and not of the screen,
    // since they are compared as a list.
    QStringList abas;
    // This and the lists below default to empty, so a case can stop after the last one it needs;
    // an empty list checks nothing.
    QStringList mostrados = {};
    QStringList ocultos = {};
    std::vector<std::pair<const char*, const char*>> legendas = {};
    // "group:n" names a radio item.
    QStringList habilitados = {};
    QStringList desabilitados = {};
    // Values expected after the decision, compared as text; "" stands for an emptied column.
    Colunas colunas = {};
};

// Takes a plain control name or "group:n", where n counts from 0. A control or item that is not
// found also reads as not enabled.
bool Habilitado(const Modalidade& m, const QString& nome)
{
    const QStringList partes = nome.split(QLatin1Char(':'));
    if (partes.size() == 2) {
        auto* g = m.Controle<ui::RadioGroup>(partes[0]);
        // The item is a Qt button, whose isEnabled() is also false when its parent is disabled, so
        // an item of a switched-off group counts as disabled.
        return g && g->Buttons(partes[1].toInt()) && g->Buttons(partes[1].toInt())->isEnabled();
    }
    auto* c = ui::ControlBase::Of(m.Controle<QWidget>(nome));
    return c && c->Enabled();
}

// Covers the two kinds of control whose captions the cases check, tabs and labels. Anything else,
// or a missing control, gives a marker text holding the name, which then shows in the failed
// comparison.
QString Legenda(const Modalidade& m, const char* nome)
{
    QWidget* w = m.Controle<QWidget>(QLatin1String(nome));
    if (auto* p = dynamic_cast<ui::TabSheet*>(w))
        return p->Caption();
    if (auto* l = dynamic_cast<ui::Label*>(w))
        return l->Caption();
    return QStringLiteral("<%1 não existe>").arg(QLatin1String(nome));
}

void Confere(Modalidade& m, const Caso& c)
{
    // The bank's page table gives the name of the page control and the pages to look at. Without
    // it the rest would dereference null, hence the ASSERT, which leaves this function and lets
    // the loop go on to the next case.
    const modalidade::Aba* aba = modalidade::AbaDoBanco(c.banco, QLatin1String(c.leiaute));
    ASSERT_TRUE(aba);
    if (*c.pagina) {
        EXPECT_EQ(m.Controle<ui::PageControl>(aba->controlePaginas)->ActivePage()->Name(), QLatin1String(c.pagina));
        // Built from the whole page table, so a tab left visible by an earlier case shows up here
        // as an extra entry.
        QStringList abas;
        for (const modalidade::Pagina& p : aba->paginas)
            if (m.Pagina(p.nome)->TabVisible())
                abas << p.nome;
        EXPECT_EQ(abas, c.abas);
    }
    for (const QString& nome : c.mostrados) {
        // The null test is part of the expectation: a name that is not on the window fails here,
        // and in the hidden list below too, and does not crash the run.
        auto* w = ui::ControlBase::Of(m.Controle<QWidget>(nome));
        EXPECT_TRUE(w && w->Visible()) << "shown: " << nome.toStdString();
    }
    for (const QString& nome : c.ocultos) {
        auto* w = ui::ControlBase::Of(m.Controle<QWidget>(nome));
        EXPECT_TRUE(w && !w->Visible()) << "hidden: " << nome.toStdString();
    }
    // Captions hold accents and are read as UTF-8; component and column names go through Latin-1.
    for (const auto& [nome, texto] : c.legendas)
        EXPECT_EQ(Legenda(m, nome), QString::fromUtf8(texto)) << nome;
    for (const QString& nome : c.habilitados)
        EXPECT_TRUE(Habilitado(m, nome)) << "enabled: " << nome.toStdString();
    for (const QString& nome : c.desabilitados)
        EXPECT_FALSE(Habilitado(m, nome)) << "disabled: " << nome.toStdString();
    for (const auto& [coluna, valor] : c.colunas)
        EXPECT_EQ(m.MainTable->FieldByName(QLatin1String(coluna))->AsString(), valor.toString()) << coluna;
}

// Sets the row as the case starts, the paying bank on its layout and the code, then decides.
void Decide(Modalidade& m, const Caso& c, TestDb& db)
{
    // Bank 237 is the one whose layout varies between cases. It gets the case's layout when it is
    // the paying bank and goes back to "CNAB 240" otherwise. This comes before DBEdit2Exit, so the
    // bank is taken up with the right layout.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = :L WHERE CODIGO_BANCO = 237"),
            {{QStringLiteral("L"), c.banco == 237 ? QString::fromLatin1(c.leiaute) : QStringLiteral("CNAB 240")}});
    // The exit handler runs just when bank or layout changes, as when a user leaves the field.
    // Consecutive codes of one bank therefore switch pages without the bank being entered again.
    if (m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->AsInteger != c.banco ||
        m.leiaute_pagfor != QLatin1String(c.leiaute)) {
        m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->Value = c.banco;
        m.DBEdit2Exit();
    }
    // The row is shared by all the cases, so a starting value must be set again where it matters.
    // Itaú "45" turns FINALIDADE_DOC from 10 into 20; "47" puts 10 back first, or the 20 it
    // expects would already be there.
    for (const auto& [coluna, valor] : c.antes)
        m.MainTable->FieldByName(QLatin1String(coluna))->Value = valor;
    // The code goes in last, after the columns the decision may read, such as PAGAMENTO_FGTS or
    // CODIGO_BANCO_FORNECEDOR.
    m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QString::fromLatin1(c.codigo);
    m.MostraCamposModalidade();
}

} // namespace

TEST_F(TituloPagarModalidadeCampos, EachBanksTableShowsThePageFieldsAndItemsOfTheCode)
{
    Titulo(120, QStringLiteral("D"));
    const QString credito = QStringLiteral("Crédito em Conta Corrente");
    // Neighbouring cases often differ in a single input to pin one rule. For PAGFOR "30" a
    // supplier's bank of 341 shows Panel14 and 237 hides it; for bank 1 "11" the FGTS flag decides
    // between writing "98" and keeping "22".
    const Caso casos[] = {
        // Itaú: the credit page first, then PIX by key and by copy-and-paste code beside it.
        {341, "SISPAG", "01", {}, "TabCreditoCCItau", {"TabCreditoCCItau"}, {"pnlNomeFavorecidoItau"}, {}, {},
         {"rgTipoServicoItau:0", "rgTipoServicoItau:2", "edtContaItau", "Rotulo_edtContaItau"},
         {"rgTipoServicoDupItau:0", "rgTipoServicoItau:3"}},
        {341, "SISPAG", "45", {{"FINALIDADE_DOC", "10"}}, "tbPIX", {"TabCreditoCCItau", "tbPIX"}, {}, {}, {},
         {"cxTipoChave", "memoChave"}, {"memoPixQrCode", "rgTipoServicoItau:0"}, {{"FINALIDADE_DOC", "20"}}},
        {341, "SISPAG", "47", {{"FINALIDADE_DOC", "10"}}, "tbPIX", {"TabCreditoCCItau", "tbPIX"}, {}, {}, {},
         {"memoPixQrCode"}, {"cxTipoChave", "memoChave"}, {{"FINALIDADE_DOC", "20"}}},
        {341, "SISPAG", "30", {}, "TabDupBancariaItau", {"TabDupBancariaItau"},
         {"pnlPagadorItau", "pnlNomeFavorecidoItau", "pnlDadosFavorecidoItau"}, {}, {},
         {"rgTipoServicoDupItau:0", "rgTipoServicoDupItau:1", "rgTipoServicoItau:8"},
         {"rgTipoServicoDupItau:2", "rgTipoServicoItau:3"}},
        {341, "SISPAG", "13", {}, "TabDupBancariaItau", {"TabDupBancariaItau"}, {}, {"pnlPagadorItau"}},
        {341, "SISPAG", "22", {}, "TabTributoItau", {"TabTributoItau"},
         {"pnlNomeFavorecidoItau", "pnlExercicioItau", "pnlParcelaItau", "pnlInscricaoEstadualItau",
          "pnlDividaAtivaItau", "pnlHonorarioItau", "pnlTipoServicoTributoItau"},
         {"pnlDadosFavorecidoItau", "pnlCodigoPagamentoItau", "pnlReferenciaItau", "pnlReceitaBrutaItau",
          "pnlOutrasEntidadesItau"},
         {{"lblExercicioItau", "Exercício (MMAAAA)"}}, {"rgTipoServicoItau:3"}, {"rgTipoServicoItau:2"}},
        {341, "SISPAG", "10", {}, "TabCreditoCCItau", {"TabCreditoCCItau"}, {}, {}, {},
         {"rgTipoServicoItau:7"}, {"edtAgenciaItau", "Rotulo_edtDigitoContaItau", "edtContaItau"}},
        // Bradesco on "CNAB 240": a state tax against a federal one, then PIX.
        {237, "CNAB 240", "22", {}, "TabTributoBradesco", {"TabTributoBradesco"},
         {"pnlParcelaBradesco", "pnlInscricaoEstadualBradesco", "pnlDividaAtivaBradesco", "pnlHonorarioBradesco"},
         {"pnlCodigoPagamentoBradesco", "pnlReferenciaBradesco", "pnlOutrasEntidadesBradesco", "pnlDadosFavorecidoBradesco"},
         {{"lblExercicioBradesco", "Exercício (MMAAAA)"}}, {"rgTipoServicoBradesco:3"}},
        {237, "CNAB 240", "16", {}, "TabTributoBradesco", {"TabTributoBradesco"},
         {"pnlCodigoPagamentoBradesco", "pnlReferenciaBradesco", "pnlOutrasEntidadesBradesco", "pnlExercicioBradesco"},
         {"pnlParcelaBradesco", "pnlInscricaoEstadualBradesco", "pnlDividaAtivaBradesco", "pnlHonorarioBradesco",
          "pnlReceitaBrutaBradesco"},
         {{"lblExercicioBradesco", "Exercício (DDMMAAAA)"}}, {}, {"rgTipoServicoBradesco:0"}},
        {237, "CNAB 240", "45", {{"FINALIDADE_DOC", "20"}}, "TabPix", {"TabPix"}, {}, {}, {},
         {"cxDBRG_tipo_chave_pix", "DBM_chave_pix"}, {"DBM_pix_qrcode"}, {{"FINALIDADE_DOC", "01"}}},
        {237, "CNAB 240", "02", {}, "TabCreditoCCBradesco", {"TabCreditoCCBradesco"}, {}, {}, {},
         {"rgTipoServicoBradesco:0", "rgTipoServicoBradesco:1"},
         {"edtAgenciaBradesco", "Rotulo_edtAgenciaBradesco", "edtContaBradesco", "rgTipoServicoBradesco:3",
          "rgTipoServicoDupBradesco:0", "rgTipoServicoDupBradesco:1"}},
        // Banco do Brasil: a bill without FGTS takes "98" and leaves no tax tab; with FGTS the tab stays.
        {1, "CNAB 240", "11", {{"PAGAMENTO_FGTS", 0}, {"FINALIDADE_DOC", "22"}}, "TabDupBancariaBB",
         {"TabDupBancariaBB"}, {"ckPagFGTSBB", "pnlNomeFavorecidoBB"},
         {"pnlDadosFavorecidoBB", "pnlFgtsBB", "pnlExercicioBB", "pnlOutrasEntidadesBB"}, {}, {}, {},
         {{"FINALIDADE_DOC", "98"}}},
        {1, "CNAB 240", "11", {{"PAGAMENTO_FGTS", 1}, {"FINALIDADE_DOC", "22"}}, "TabDupBancariaBB",
         {"TabDupBancariaBB", "TabTributoBB"}, {"pnlFgtsBB"}, {"pnlTipoServicoTributoBB"}, {}, {}, {},
         {{"FINALIDADE_DOC", "22"}}},
        {1, "CNAB 240", "04", {}, "TabCreditoCCBB", {"TabCreditoCCBB"}, {}, {"pnlTipoServPagBB", "ckPagFGTSBB"}, {},
         {"rgTipoServicoBB:0", "rgTipoServicoDupBB"}},
        {1, "CNAB 240", "05", {}, "TabCreditoCCBB", {"TabCreditoCCBB"}, {"pnlTipoServPagBB"}, {}, {}, {},
         {"rgTipoServicoBB:0"}},
        {1, "CNAB 240", "10", {}, "TabCreditoCCBB", {"TabCreditoCCBB"}, {}, {}, {}, {},
         {"dbeCodBancoForn", "edtAgenciaBB", "edtDigitoContaBB"}},
        {1, "CNAB 240", "30", {}, "TabDupBancariaBB", {"TabDupBancariaBB"}, {"pnlDadosFavorecidoBB"}, {}, {},
         {"dbeCodBancoForn", "edtContaBB"}, {"rgTipoServicoDupBB"}},
        {1, "CNAB 240", "21", {}, "TabTributoBB", {"TabTributoBB"}, {"pnlExercicioBB", "pnlInscricaoEstadualBB"},
         {"pnlParcelaBB", "pnlReceitaBrutaBB", "pnlOutrasEntidadesBB", "pnlDividaAtivaBB", "pnlFgtsBB",
          "pnlTipoServicoTributoBB"},
         {{"lblExercicioBB", "Exercício (MMAAAA) / N° Parcela"}}},
        {1, "CNAB 240", "18", {}, "TabTributoBB", {"TabTributoBB"}, {"pnlReceitaBrutaBB", "pnlOutrasEntidadesBB"},
         {"pnlNomeFavorecidoBB", "pnlParcelaBB", "pnlDividaAtivaBB"}, {{"lblExercicioBB", "Exercício (MMAAAA)"}}},
        // Santander: the observation with the credit forms that carry it; a tax without a favoured party.
        {33, "CNAB 240", "35", {{"DESCRICAO_MODALIDADE", credito}}, "TabCreditoCCSantander", {"TabCreditoCCSantander"},
         {"pnlTipoServicoSantander", "pnlNomeFavorecidoSantander"}, {"pnlObservacao", "pnlTipoContaSantander"},
         {{"TabCreditoCCSantander", "Crédito em Conta Corrente"}}, {"dbeCodBancoFornSantander"}},
        {33, "CNAB 240", "01", {}, "TabCreditoCCSantander", {"TabCreditoCCSantander"}, {"pnlObservacao"},
         {"pnlTipoContaSantander", "pnlCamaraCompensacaoSantander"}, {}, {},
         {"dbeCodBancoFornSantander", "psqBancoSantander1"}},
        {33, "CNAB 240", "03", {}, "TabCreditoCCSantander", {"TabCreditoCCSantander"},
         {"pnlObservacao", "pnlTipoContaSantander", "pnlCamaraCompensacaoSantander"}, {}, {},
         {"dbeCodBancoFornSantander", "psqBancoSantander1"}},
        {33, "CNAB 240", "16", {{"DESCRICAO_MODALIDADE", "DARF Normal"}}, "TabTributoSantander", {"TabTributoSantander"},
         {"pnlOutrasEntidadesSantander", "pnlExercicioSantander", "pnlTipoServicoTributoSantander"},
         {"pnlNomeFavorecidoSantander", "pnlDadosFavorecidoSantander", "pnlObservacao", "pnlParcelaSantander",
          "pnlReceitaBrutaSantander"},
         {{"TabTributoSantander", "Tributos e Impostos SEM código de barras - DARF Normal"},
          {"lblExercicioSantander", "Exercício (\"DDMMAAAA\")"}},
         {"lblReferenciaSantander", "edtReferenciaSantander"}, {},
         {{"RAZAO_SOCIAL_FAVORECIDO", ""}, {"CNPJ_CPF_FAVORECIDO", ""}, {"TIPO_PESSOA_FAVORECIDO", ""}}},
        {33, "CNAB 240", "17", {}, "TabTributoSantander", {"TabTributoSantander"}, {}, {},
         {{"lblExercicioSantander", "Exercício (\"MMAAAA\")"}}, {}, {"lblReferenciaSantander", "edtReferenciaSantander"}},
        {33, "CNAB 240", "22", {}, "TabTributoSantander", {"TabTributoSantander"},
         {"pnlParcelaSantander", "pnlInscricaoEstadualSantander", "pnlDividaAtivaSantander"},
         {"pnlReceitaBrutaSantander", "pnlOutrasEntidadesSantander", "pnlFgtsSantander"},
         {{"lblExercicioSantander", "Exercício (\"MMAAAA\")"}}},
        {33, "CNAB 240", "11", {{"DESCRICAO_MODALIDADE", "Contas e Tributos"}, {"FINALIDADE_DOC", "20"}},
         "TabContasTributosComCodigoBarrasSantander", {"TabContasTributosComCodigoBarrasSantander"},
         {"pnlNomeFavorecidoSantander"}, {"pnlObservacao"},
         {{"TabContasTributosComCodigoBarrasSantander", "Contas e Tributos"}}, {}, {}, {{"FINALIDADE_DOC", "98"}}},
        {33, "CNAB 240", "27", {{"DESCRICAO_MODALIDADE", "IPVA"}}, "TabIpvaSantander", {"TabIpvaSantander"}, {},
         {"pnlNomeFavorecidoSantander"}, {{"TabIpvaSantander", "Tributos e Impostos SEM código de barras - IPVA"}}},
        // Banco Real.
        {356, "CNAB 240", "19", {}, "TabTributoReal", {"TabTributoReal"}, {"pnlTipoServicoTributoReal"},
         {"pnlExercicioReal", "pnlOutrasEntidadesReal", "pnlParcelaReal"}},
        {356, "CNAB 240", "17", {}, "TabTributoReal", {"TabTributoReal"}, {"pnlExercicioReal", "pnlOutrasEntidadesReal"},
         {"pnlNomeFavorecidoReal", "pnlFgtsReal", "pnlReceitaBrutaReal"}, {{"lblExercicioReal", "Exercício (\"MMAAAA\")"}},
         {}, {"edtReferenciaReal", "lblReferenciaReal"}},
        {356, "CNAB 240", "27", {}, "TabIpvaReal", {"TabIpvaReal"}, {}, {"pnlParcelaIpvaReal", "pnlDadosFavorecidoReal"}},
        {356, "CNAB 240", "01", {}, "TabCreditoCCReal", {"TabCreditoCCReal"}, {"pnlParcelaIpvaReal"},
         {"pnlExercicioReal", "pnlFgtsReal", "ckPagFGTSReal"}, {}, {"edtContaReal"},
         {"dbeCodBancoFornReal", "psqBancoReal1"}},
        {356, "CNAB 240", "11", {{"PAGAMENTO_FGTS", 1}}, "TabDupBancariaReal", {"TabDupBancariaReal", "TabTributoReal"},
         {"pnlFgtsReal", "ckPagFGTSReal"}, {"pnlDadosFavorecidoReal", "pnlParcelaReal"}},
        // Unibanco: an empty launch form opens the last two services only.
        {409, "CNAB 240", "", {}, "", {}, {}, {}, {}, {"rgTipoServicoUnb:4", "rgTipoServicoUnb:5"},
         {"rgTipoServicoUnb:0", "rgTipoServicoUnb:1", "rgTipoServicoUnb:2", "rgTipoServicoUnb:3",
          "rgCamaraCompensacaoUnb:2"}},
        {409, "CNAB 240", "07", {}, "TabTributoUnb", {"TabTributoUnb"}, {"pnlTipoDocumentoUnb", "psqCodPagGPSUnb"},
         {"pnlReceitaBrutaUnb", "pnlDadosFavorecidoUnb", "pnlFgtsUnb"}, {{"lblExercicioUnb", "Exercício (AAAAMM)"}},
         {"edtReferenciaUnb"}, {"rgTipoServicoUnb:0", "rgTipoServicoUnb:4"}},
        {409, "CNAB 240", "05", {}, "TabTributoUnb", {"TabTributoUnb"}, {"pnlReceitaBrutaUnb"},
         {"pnlTipoDocumentoUnb", "psqCodPagGPSUnb"}, {{"lblExercicioUnb", "Exercício (AAAAMMDD)"}}, {},
         {"edtReferenciaUnb"}},
        {409, "CNAB 240", "01", {}, "TabCreditoCCUnb", {"TabCreditoCCUnb"}, {}, {"pnlReceitaBrutaUnb"}, {},
         {"rgCamaraCompensacaoUnb:2", "rgTipoServicoUnb:0", "rgTipoServicoUnb:3"}, {"rgTipoServicoUnb:4"}},
        // The first Bradesco tab.
        {237, "PAGFOR", "07", {}, "TabSheet_doc", {"TabSheet_doc"}, {}, {}, {{"TabSheet_doc", "TED CIP"}}, {}, {},
         {{"CAMPO_LIVRE", "C"}}},
        {237, "PAGFOR", "30", {{"CODIGO_BANCO_FORNECEDOR", 341}}, "TabDDA", {"TabDDA"}, {"Panel14"}, {},
         {{"TabDDA", "Rastreamento de Titulos (DDA)"}}},
        {237, "PAGFOR", "30", {{"CODIGO_BANCO_FORNECEDOR", 237}}, "TabDDA", {"TabDDA"}, {}, {"Panel14"}},
        {237, "PAGFOR", "31", {}, "TabSheet_terceiro", {"TabSheet_terceiro", "TabDDA"}},
        {237, "PAGFOR", "01", {{"TIPO_DOCUMENTO", "01"}}, "TabSheet_cc", {"TabSheet_cc"}, {}, {},
         {{"TabSheet_cc", "Crédito em Conta Corrente"}}, {}, {}, {{"TIPO_DOCUMENTO", "05"}}},
        {237, "PAGFOR", "05", {}, "TabSheet_cc", {"TabSheet_cc"}, {}, {},
         {{"TabSheet_cc", "Crédito em Conta Corrente Real Time"}}},
        // Citibank's three-digit codes.
        {745, "CITIBANK", "073", {}, "TabCreditoCCCtb", {"TabCreditoCCCtb"}, {"pnlFilialCtb", "pnlDadosFavorecidoCtb"}},
        {745, "CITIBANK", "081", {}, "TabDupBancariaCtb", {"TabDupBancariaCtb"}, {"pnlNomeFavorecidoCtb"},
         {"pnlFilialCtb"}},
    };
    // All the cases run in one open window, in table order, so each decision must also undo what
    // the one before left: after Itaú "47" showed tbPIX, "30" has to leave TabDupBancariaItau
    // alone.
    NovaModalidade(120, [&](Modalidade& m) {
        for (const Caso& c : casos) {
            // Names bank, layout and code in a failure, which the loop would otherwise not tell;
            // the quotes make Unibanco's empty code visible.
            SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(c.banco).arg(QLatin1String(c.leiaute), QLatin1String(c.codigo))
                             .toStdString());
            Decide(m, c, db);
            Confere(m, c);
        }
        // Leaves the new row unsaved; the columns written by the cases were just for the
        // decisions.
        Desiste(m);
    });
}

// The tables refer to controls and columns by text, so a mistyped name compiles. This walks all
// the rules against a real window, including those for codes that no case above tries.
TEST_F(TituloPagarModalidadeCampos, EveryControlTheTablesNameIsOnTheWindow)
{
    Titulo(121, QStringLiteral("D"));
    NovaModalidade(121, [&](Modalidade& m) {
        // Takes the addresses of both sets, the launch-form one and the show-time one, so that
        // neither is copied for the loop.
        for (const auto* tabelas : {&modalidade::TabelasCampos(), &modalidade::TabelasAoMostrar()})
            for (const modalidade::Tabela& t : *tabelas) {
                // A copy of the table's closing adjustments, to which those of the rules are
                // added; the shared table itself is not changed.
                std::vector<modalidade::Ajuste> todos = t.depois;
                for (const modalidade::Regra& r : t.regras) {
                    // A rule may have no page, and then there is no tab to look for.
                    if (!r.pagina.isEmpty()) {
                        EXPECT_TRUE(m.Pagina(r.pagina)) << r.pagina.toStdString();
                    }
                    todos.insert(todos.end(), r.ajustes.begin(), r.ajustes.end());
                }
                for (const modalidade::Ajuste& a : todos) {
                    // What alvo names depends on the effect, so each kind is looked up in its own
                    // place.
                    switch (a.efeito) {
                    // Writing and emptying act on the row, so the target is a column of MainTable
                    // and not a control.
                    case modalidade::Efeito::Escreve:
                    case modalidade::Efeito::Esvazia:
                        EXPECT_TRUE(m.MainTable->FindField(a.alvo)) << a.alvo.toStdString();
                        break;
                    // For these two effects the target is not looked up.
                    case modalidade::Efeito::ModoTributo:
                    case modalidade::Efeito::ListaBoleto:
                        break;
                    // The group alone is not enough: the item number must exist in it too, or the
                    // adjustment would have no button to act on.
                    case modalidade::Efeito::HabilitaItem:
                    case modalidade::Efeito::EscolheItem: {
                        auto* g = m.Controle<ui::RadioGroup>(a.alvo);
                        EXPECT_TRUE(g && g->Buttons(a.item)) << a.alvo.toStdString() << ":" << a.item;
                        break;
                    }
                    // The remaining effects act on a control. A newly added effect lands here as
                    // well, so one whose target is a column or a radio item needs its own case
                    // above.
                    default:
                        EXPECT_TRUE(m.Controle<QWidget>(a.alvo)) << t.banco << " " << a.alvo.toStdString();
                    }
                }
            }
        Desiste(m);
    });
}

TEST_F(TituloPagarModalidadeCampos, ANewRowTakesTheSuppliersOrTheFavouredPartysDataAndItauThePayer)
{
    // Gives the supplier bank details unlike those of the favoured party's account, so the results
    // tell which source was used: account 45990 here against 99001 there.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0445', "
                           "CONTA_CORRENTE_FORNECEDOR = '45990', DIGITO_CONTA_CORRENTE = '8' WHERE CODIGO_FORNECEDOR = 501"));
    // The payer comes from the title's company, so its document number and person type are set to
    // known values.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET CGC = '12.345.678/0001-90', TIPO_PESSOA = 'J' WHERE "
                           "CODIGO_EMPRESA = 1"));
    Titulo(122, QStringLiteral("D"));
    // Title 123 names a favoured party and one of its accounts; 122 names neither and so falls
    // back on the supplier.
    Titulo(123, QStringLiteral("D"),
           {{QStringLiteral("CODIGO_FAVORECIDO"), 504}, {QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), 71}});
    // Joins the columns with slashes so that one comparison covers them all. An empty column
    // leaves two slashes together. The slash inside a document number such as 0001-81's is part of
    // the value.
    const auto linha = [](Modalidade& m, std::initializer_list<const char*> colunas) {
        QStringList valores;
        for (const char* c : colunas)
            valores << Campo(m, c)->AsString();
        return valores.join(QLatin1Char('/'));
    };
    NovaModalidade(122, [&](Modalidade& m) {
        // Choosing the bank is what fills the new row; no favoured column is typed before the
        // check.
        Banco(m, 1);
        EXPECT_EQ(linha(m, {"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO",
                            "CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"}),
                  QStringLiteral("Transportes Pantanal Ltda/J/11.222.333/0001-81/341/45990"));
        // Itaú: the drawer is the favoured party, the payer the title's local company.
        Banco(m, 341);
        // The bank was changed on the same row, so the drawer and payer columns are filled
        // although the favoured-party ones already had data.
        EXPECT_EQ(linha(m, {"RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR", "RAZAO_SOCIAL_PAGADOR",
                            "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR"}),
                  QStringLiteral("Transportes Pantanal Ltda/J/11.222.333/0001-81/Frigorífico Teste/J/12.345.678/0001-90"));
        // Typed data is not overwritten.
        Campo(m, "RAZAO_SOCIAL_PAGADOR")->Value = QStringLiteral("Outra Empresa");
        // Runs the decision again on a filled row; the payer default may not come back over the
        // name just entered.
        m.MostraCamposModalidade();
        EXPECT_EQ(Campo(m, "RAZAO_SOCIAL_PAGADOR")->AsString(), QStringLiteral("Outra Empresa"));
        Desiste(m);
    });
    NovaModalidade(123, [&](Modalidade& m) {
        Banco(m, 1);
        // None of the supplier's data may be mixed in: name, person type and document are the
        // favoured party's, and bank, branch and account with their digits come from account 71,
        // not from the supplier's 341 and 45990.
        EXPECT_EQ(linha(m, {"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO",
                            "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                            "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}),
                  QStringLiteral("Ana Favorecida/F/123.456.789-09/237/3344/1/99001/5"));
        Desiste(m);
    });
}

TEST_F(TituloPagarModalidadeCampos, ACodeNoTableNamesLeavesPagesPanelsLabelsAndTheRowAsTheyWere)
{
    Titulo(124, QStringLiteral("D"));
    Linha(1241, 124, 100);
    // Stores a row with a known code, so the window opens with a page, panels and labels already
    // decided. On a blank window "nothing changed" would prove little.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 341, "
                           "MODALIDADE_PAGAMENTO = '16', RAZAO_SOCIAL_FAVORECIDO = 'Receita Federal' "
                           "WHERE ID_TITULO_PAGAR_MODALIDADE = 1241"));
    // Everything a user sees of the controls, and the row.
    const auto retrato = [](Modalidade& m) {
        // One text per control and per column, so that a failed comparison names what moved.
        QStringList r;
        // Searches the whole widget tree, so controls inside panels and on pages that are not
        // showing are included.
        for (QWidget* w : m.findChildren<QWidget*>()) {
            auto* c = ui::ControlBase::Of(w);
            // Qt's inner widgets and unnamed controls are passed over; they could not be
            // identified in the result.
            if (!c || c->Name().isEmpty())
                continue;
            // The two flags print as 1 or 0, so a visible but disabled control gives its name
            // followed by "1 0".
            QString linha = QStringLiteral("%1 %2 %3").arg(c->Name()).arg(c->Visible()).arg(c->Enabled());
            if (auto* p = dynamic_cast<ui::TabSheet*>(w))
                linha += QStringLiteral(" %1 %2").arg(p->TabVisible()).arg(p->Caption());
            if (auto* l = dynamic_cast<ui::Label*>(w))
                linha += QLatin1Char(' ') + l->Caption();
            // The active page is recorded apart from tab visibility, since the selection can move
            // while the same tabs stay visible.
            if (auto* pc = dynamic_cast<ui::PageControl*>(w); pc && pc->ActivePage())
                linha += QLatin1Char(' ') + pc->ActivePage()->Name();
            r << linha;
        }
        // The code column is left out because the test itself changes it between the two
        // portraits; a change in another column counts as a difference.
        for (int i = 0; i < m.MainTable->FieldCount(); ++i)
            if (m.MainTable->Fields(i)->FieldName() != QLatin1String("MODALIDADE_PAGAMENTO"))
                r << m.MainTable->Fields(i)->FieldName() + QLatin1Char('=') + m.MainTable->Fields(i)->AsString();
        return r;
    };
    Edita(124, [&](TF_Titulo_Pagar_Detalhe& d) {
        // Set up before SpeedButton2 is clicked at the end, because that click opens the modality
        // window and does not return until it closes.
        modal.On<Modalidade>([&](Modalidade& m) {
            // Confirms the starting point: code 16 did bring up the tax page, so there is a state
            // for the unknown code to disturb.
            EXPECT_EQ(m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))->ActivePage()->Name(),
                      QStringLiteral("TabTributoItau"));
            // Has to be taken before the code is changed, or both portraits would show the same
            // later state.
            const QStringList antes = retrato(m);
            Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("99");
            m.MostraCamposModalidade();
            EXPECT_EQ(retrato(m), antes);
            Desiste(m);
        });
        d.SpeedButton2->Click();
    });
}

TEST_F(TituloPagarModalidadeCampos, TheHsbcAndFirstBradescoTabsTakeTheirShowTimePagesAndLocks)
{
    // Puts bank 237 on the layout of its first tab; on "CNAB 240" it would lead to the other set
    // of pages.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    const struct
    {
        // Serves as the key of the title and of its modality row alike, so the update below can
        // address the row by it.
        int titulo;
        int banco;
        const char* codigo;
        const char* pagina;
        const char* legenda;
        // Locks here mean ReadOnly, not Enabled. The two HSBC credit and tax cases show the
        // difference between codes: "02" leaves the branch fields open and locks the account, "34"
        // locks both and the service group.
        QStringList editaveis;
        QStringList somenteLeitura;
        QStringList mostrados;
        QStringList ocultos;
    } casos[] = {
        {130, 399, "34", "TabSheet1", "Arrecadação de Tributos Federeais", {"edtValorHSBC"},
         {"edtAgenciaHSBC", "edtDigitoAgenciaHSBC", "edtContaHSBC", "edtDigitoContaHSBC", "rgTipoServicoHSBC"},
         {"pnlInssHSBC", "PageControl3"}},
        {131, 399, "02", "TabSheet1", "Crédito Administrativo", {"edtAgenciaHSBC", "edtDigitoAgenciaHSBC", "edtValorHSBC"},
         {"edtContaHSBC", "edtDigitoContaHSBC"}, {}, {"pnlInssHSBC"}},
        {132, 399, "31", "TabSheet2", "Liquidação de Títulos em Carteira em outros Bancos", {"edtValorHSBC"}},
        {133, 237, "07", "TabSheet_doc", "TED CIP", {}, {"edtValorPagfor"}, {"pnlHoraSaldoDocPagfor"}},
        {134, 237, "01", "TabSheet_cc", "Crédito em Conta Corrente", {"edtValorPagfor"}, {},
         {"rgTipoDocumentoPagfor"}, {"pnlHoraSaldoPagfor"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.banco).arg(QLatin1String(c.codigo)).toStdString());
        Titulo(c.titulo, QStringLiteral("D"));
        Linha(c.titulo, c.titulo, 100);
        // Written straight to the table, so the window meets a saved row and its show-time
        // decision is tested without a code being typed. INSTRUCAO gets a value in all the cases
        // so that emptying it can be seen.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = :B, "
                               "MODALIDADE_PAGAMENTO = :M, INSTRUCAO = 'Cruzado' WHERE ID_TITULO_PAGAR_MODALIDADE = :I"),
                {{QStringLiteral("B"), c.banco}, {QStringLiteral("M"), QString::fromLatin1(c.codigo)},
                 {QStringLiteral("I"), c.titulo}});
        Edita(c.titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            modal.On<Modalidade>([&](Modalidade& m) {
                const modalidade::Aba* aba = m.AbaDoBanco();
                ASSERT_TRUE(aba);
                EXPECT_EQ(m.Controle<ui::PageControl>(aba->controlePaginas)->ActivePage()->Name(),
                          QLatin1String(c.pagina));
                // Exactly the expected page may have a visible tab; the others in the bank's table
                // must be hidden.
                for (const modalidade::Pagina& p : aba->paginas)
                    EXPECT_EQ(m.Pagina(p.nome)->TabVisible(), p.nome == QLatin1String(c.pagina)) << p.nome.toStdString();
                EXPECT_EQ(m.Pagina(QLatin1String(c.pagina))->Caption(), QString::fromUtf8(c.legenda));
                // The names given must be a DBEdit or a DBRadioGroup: the second lookup is used
                // without a null test.
                const auto somenteLeitura = [&](const QString& nome) {
                    if (auto* e = m.Controle<ui::DBEdit>(nome))
                        return e->ReadOnly();
                    return m.Controle<ui::DBRadioGroup>(nome)->ReadOnly();
                };
                for (const QString& nome : c.editaveis)
                    EXPECT_FALSE(somenteLeitura(nome)) << nome.toStdString();
                for (const QString& nome : c.somenteLeitura)
                    EXPECT_TRUE(somenteLeitura(nome)) << nome.toStdString();
                for (const QString& nome : c.mostrados)
                    EXPECT_TRUE(ui::ControlBase::Of(m.Controle<QWidget>(nome))->Visible()) << nome.toStdString();
                for (const QString& nome : c.ocultos)
                    EXPECT_FALSE(ui::ControlBase::Of(m.Controle<QWidget>(nome))->Visible()) << nome.toStdString();
                // The credit form of the first Bradesco tab empties the cheque instruction.
                EXPECT_EQ(Campo(m, "INSTRUCAO")->AsString(),
                          c.banco == 237 && QLatin1String(c.codigo) == QLatin1String("01") ? QString()
                                                                                            : QStringLiteral("Cruzado"));
                // Opening can already change the row, as when the instruction is emptied, and
                // leaving then asks whether to save. The answer is prepared just in that case, and
                // No keeps the stored row as it was.
                if (m.MainTable->Modified())
                    dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                m.B_Sair->Click();
            });
            // Opens the window and so runs the handler above; Edita's detail stays open underneath
            // until it returns.
            d.SpeedButton2->Click();
        });
    }
}
