// The launch-form lists of the payment-modality window: choosing a form stores its code and caption,
// writes or clears what the form implies (lists and effects in _Campos_Tabelas), then the decision
// shows its page (the older Bradesco Pagfor and HSBC lists page their tab themselves). The lists of
// the database-driven banks store their code and the caption shown.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Campos.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHash>

using modalidade::Escrita;

namespace {

// Null, empty text and text made of spaces all count as blank; a numeric 0 does not, because it
// turns into the text "0".
bool vazia(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QVariant nomeBanco(const QVariant& banco)
{
    return BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                      QString(), banco);
}

} // namespace

// Sets up the window's combos once. The order matters: the bank queries and DS_ModalidadePagFor
// are created halfway through, and everything below takes their pointers.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaFormasLancamento()
{
    for (const modalidade::ListaForma& l : modalidade::ListasFormaLancamento()) {
        auto* combo = Controle<ui::DBComboBox>(l.combo);
        QStringList legendas;
        // The captions are what the handler later receives and matches, so within a list they
        // identify the item; its position is not used.
        for (const modalidade::ItemForma& item : l.itens)
            legendas << item.legenda;
        combo->SetStyle(ui::ComboStyle::csDropDownList);
        combo->SetItems(legendas);
        // The handler keeps the address of the list entry, not a copy, so the entries must stay in
        // place for as long as the combo can fire.
        const modalidade::ListaForma* lista = &l;
        combo->OnChange = [this, lista] { EscolheFormaLancamento(*lista); };
        if (l.paginaPropria) {
            // Chosen with the mouse only.
            combo->OnKeyDown = [](int& key, Qt::KeyboardModifiers) { key = 0; };
            combo->OnKeyPress = [](QChar& key) { key = QChar(); };
        }
    }
    // Must come before the lookup combos and the table of lists below: both copy the pointers this
    // call assigns.
    CriaListasModalidadeBanco();
    LigaCamposTributo();
    // The database-driven banks' lists store the code themselves; the caption shown goes with it.
    for (const modalidade::Aba& aba : modalidade::Abas()) {
        // By convention the form field is the first field of the first header panel. front() has
        // no check for an empty container, so each tab description needs at least one header panel
        // holding one field.
        const modalidade::Campo& forma = aba.cabecalho.front().campos.front();
        if (forma.controle != modalidade::Controle::ListaBanco)
            continue;
        auto* combo = Controle<ui::DBLookupComboBox>(forma.nome);
        combo->SetKeyField(QStringLiteral("MODALIDADE_PAGAMENTO"));
        combo->SetListField(QStringLiteral("DESCRICAO_MODALIDADE"));
        combo->SetListSource(DS_ModalidadePagFor);
        // The page decision runs after the caption is written, so it sees the row with its new
        // description.
        combo->OnChange = [this, combo] {
            EscreveEditando(QStringLiteral("DESCRICAO_MODALIDADE"), combo->currentText());
            MostraCamposModalidade();
        };
    }
    // The service, complement and TED lists of those banks' pages, each over its list of the paying bank.
    const struct
    {
        // The column name does double duty: it picks the fields to connect and is also the key
        // field inside the list query. A new list therefore needs a query whose key column has the
        // same name as the row's column.
        const char* coluna;
        db::Query* lista;
        const char* legenda;
    } listas[] = {{"FINALIDADE_DOC", Q_FinalidadeDocPagto, "DESCRICAO_FINALIDADE_DOC"},
                  {"COMP_TIPO_SERVICO", Q_CompTipoServicoPagto, "DESCRICAO_COMP_TIPO_SERVICO"},
                  {"FINALIDADE_TED", Q_FinalidadeTedPagto, "DESCRICAO_FINALIDADE_TED"}};
    // One data source per list, looked up by column, so the combos of several banks' pages share
    // the same source and follow the same open query.
    QHash<QString, db::DataSource*> fontes;
    for (const auto& l : listas) {
        auto* ds = new db::DataSource(this);
        ds->SetDataSet(l.lista);
        fontes.insert(QLatin1String(l.coluna), ds);
    }
    // Walks the fields of all tabs, pages and panels, so a page added to the descriptions is
    // connected without a change here. A bank list whose column is not in the table above gets no
    // source from this loop.
    for (const modalidade::Aba& aba : modalidade::Abas())
        for (const modalidade::Pagina& pagina : aba.paginas)
            for (const modalidade::Painel& painel : pagina.paineis)
                for (const modalidade::Campo& campo : painel.campos) {
                    if (campo.controle == modalidade::Controle::Marca && campo.coluna == QLatin1String("PAGAMENTO_FGTS")) {
                        auto* marca = Controle<ui::DBCheckBox>(campo.nome);
                        marca->OnClick = [this, marca] { PagamentoFgtsClick(marca->isChecked()); };
                    }
                    if (campo.controle != modalidade::Controle::ListaBanco)
                        continue;
                    for (const auto& l : listas)
                        if (campo.coluna == QLatin1String(l.coluna)) {
                            auto* combo = Controle<ui::DBLookupComboBox>(campo.nome);
                            combo->SetKeyField(campo.coluna);
                            combo->SetListField(QLatin1String(l.legenda));
                            combo->SetListSource(fontes.value(campo.coluna));
                        }
                }
}

// Creates the four queries without opening them. AbreListasModalidadeBanco gives them the paying
// bank and opens them, so it must run after this.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaListasModalidadeBanco()
{
    // The query pointer is taken by reference so that the lambda assigns the member itself.
    const auto lista = [this](db::Query*& q, const char* sql) {
        q = new db::Query(this);
        q->SQL = QString::fromUtf8(sql);
    };
    lista(Q_ModalidadePagFor, R"(SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade, codigo_banco, tipo,
       eviar_observacao
  FROM TARVO_FIN.V_DESCRICAO_MODALIDADE_PAGTO
 WHERE codigo_banco = :codigo_banco
 ORDER BY descricao_modalidade)");
    lista(Q_FinalidadeDocPagto, R"(SELECT /*PRG #6018 */ finalidade_doc, descricao_finalidade_doc, codigo_banco
  FROM TARVO_FIN.V_FINALIDADE_DOC_PAGTO
 WHERE codigo_banco = :codigo_banco)");
    lista(Q_CompTipoServicoPagto, R"(SELECT /*PRG #6018 */ comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco
  FROM TARVO_FIN.V_COMP_TIPO_SERVICO_PAGTO
 WHERE codigo_banco = :codigo_banco)");
    lista(Q_FinalidadeTedPagto, R"(SELECT /*PRG #6018 */ finalidade_ted, descricao_finalidade_ted, codigo_banco
  FROM TARVO_FIN.V_FINALIDADE_TED_PAGTO
 WHERE codigo_banco = :codigo_banco)");
    DS_ModalidadePagFor = new db::DataSource(this);
    DS_ModalidadePagFor->SetDataSet(Q_ModalidadePagFor);
}

// Reloads the four lists for the paying bank of the current row, so it has to run again whenever
// that bank changes. With a null bank the equality in the SQL matches no row and the lists come
// back empty.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasModalidadeBanco()
{
    const QVariant banco = CampoLinha("CODIGO_BANCO_MODALIDADE")->Value();
    for (db::Query* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        // Closed first, so that the reopening runs the query again with the new bank instead of
        // keeping the old rows.
        q->Close();
        q->ParamByName(QStringLiteral("codigo_banco"))->Value = banco;
        q->Open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsClick(bool marcado)
{
    if (!Editando())
        return;
    // The box writes its column after its click: the decision must see the new value.
    EscreveEditando(QStringLiteral("PAGAMENTO_FGTS"), marcado ? 1 : 0);
    // The contributor type is set only when the box is ticked on a row being inserted. Unticking
    // does not take the "2" back, and an existing row keeps the type it has.
    if (MainTable->State() == db::DataSetState::Insert && marcado)
        EscreveEditando(QStringLiteral("TIPO_CONTRIBUINTE"), QStringLiteral("2"));
    MostraCamposModalidade();
}

// Answers a choice in one of the fixed lists. The page step runs even when the writing step
// returns early, for instance on a row that is only being shown.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheFormaLancamento(const modalidade::ListaForma& lista)
{
    AplicaFormaLancamento(lista, Controle<ui::DBComboBox>(lista.combo)->currentText());
    if (!lista.paginaPropria) {
        MostraCamposModalidade();
        return;
    }
    const int banco = CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger;
    // A list that pages its own tab takes its page table by bank and layout. If none matches, the
    // pages stay as they are.
    if (const modalidade::Tabela* t =
            modalidade::TabelaDoBanco(modalidade::TabelasDasListasProprias(), banco, leiaute_pagfor))
        AplicaTabela(*t);
}

// Applies the form again for bank 1 from the caption stored in the row, not from the combo. It
// does not run the page decision itself; a caller that needs it must do so.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaModalidadeFormaLancamentoBB()
{
    if (!MainTable || !MainTable->Active() || CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger != 1)
        return;
    if (const modalidade::ListaForma* bb = modalidade::ListaDoBanco(1, leiaute_pagfor))
        AplicaFormaLancamento(*bb, CampoLinha("DESCRICAO_MODALIDADE")->AsString);
}

// Writes in a fixed order: INSS clearing if it comes first, the list's common writes, its
// insertion defaults, code and caption, the item's own writes, then the late INSS clearing. When
// two steps touch the same column the later one wins, so an item can override its list's defaults.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaFormaLancamento(const modalidade::ListaForma& lista,
                                                               const QString& legenda)
{
    // The loop does not stop at a match, so if a caption were repeated in a list the last item
    // would be taken.
    const modalidade::ItemForma* item = nullptr;
    for (const modalidade::ItemForma& i : lista.itens)
        if (i.legenda == legenda)
            item = &i;
    // A row only shown is not changed; nor is a caption no list has, nor one without a code.
    if (!item || item->codigo.isEmpty() || !Editando())
        return;
    // Read once and passed down, so that all the writes of one choice agree on whether the row is
    // new.
    const bool insercao = MainTable->State() == db::DataSetState::Insert;
    const auto limpaInss = [this] {
        EscreveEditando(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), QVariant());
        EscreveEditando(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), QVariant());
    };
    if (lista.inss == modalidade::Inss::Antes)
        limpaInss();
    for (const modalidade::EscritaForma& e : lista.antes)
        EscreveForma(e, insercao);
    // Defaults belong to new rows; choosing another form on an existing row must not overwrite
    // what was saved there.
    if (insercao)
        for (const modalidade::EscritaForma& e : lista.padroes)
            EscreveForma(e, insercao);
    EscreveEditando(QStringLiteral("MODALIDADE_PAGAMENTO"), item->codigo);
    EscreveEditando(QStringLiteral("DESCRICAO_MODALIDADE"), item->legenda);
    for (const modalidade::EscritaForma& e : item->escritas)
        EscreveForma(e, insercao);
    // Runs after the item's writes, so for any other code it also wipes INSS parameters they set.
    // With code "16" both columns keep their values; with "17", say, both become null.
    if (lista.inss == modalidade::Inss::DepoisExceto16 && item->codigo != QLatin1String("16"))
        limpaInss();
    // A warning only: the form stands.
    if (lista.avisaObservacao && !item->permiteObservacao && !vazia(ColunaTitulo("OBSERVACAO_PAGFOR")))
        ui::MessageDlg(QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade "
                                      "selecionada não permite o envio.\r\nPor Favor verificar."),
                       ui::mtWarning, {ui::mbOK});
}

// Carries out one write described by the tables. The meaning of e.coluna depends on the kind: a
// column for most, a page name for AbaVisivel, and for BancoPadrao the name handed to SaiDe. Kinds
// that use neither column nor value ignore them.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscreveForma(const modalidade::EscritaForma& e, bool insercao)
{
    // The payee's bank, its name, agency, account and check digits are cleared together so that no
    // half of an old account remains.
    const auto contaLimpa = [this] {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            EscreveEditando(QLatin1String(c), QVariant());
    };
    // Code and name are written as a pair, so the name in the row matches the bank just set.
    const auto bancoFornecedor = [this](const QVariant& banco) {
        EscreveEditando(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), banco);
        EscreveEditando(QStringLiteral("BANCO_CREDITO"), nomeBanco(banco));
    };
    switch (e.tipo) {
    case Escrita::Limpa:
        EscreveEditando(e.coluna, QVariant());
        break;
    case Escrita::Esvazia:
        EscreveEditando(e.coluna, QString(QLatin1String("")));
        break;
    case Escrita::Valor:
        EscreveEditando(e.coluna, e.valor);
        break;
    case Escrita::ValorEmInsercao:
        if (insercao)
            EscreveEditando(e.coluna, e.valor);
        break;
    case Escrita::BancoFornecedor:
        bancoFornecedor(e.valor);
        break;
    case Escrita::RelerBancoFornecedor:
        // Applies only when the paying bank is 33. If no payee bank is found, the one in the row
        // is kept rather than cleared.
        if (CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger == 33) {
            const QVariant banco = BancoFornecedorDaLinha();
            if (!banco.isNull())
                bancoFornecedor(banco);
        }
        break;
    case Escrita::SomenteSantander:
        // Compared as a number: a Santander payee's "33" is Santander's "033".
        if (CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsInteger != 33) {
            ui::MessageBox(QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco "
                                          "Santander para efetuar o pagamento!!"),
                           QStringLiteral(".:: Somente Transferência Bancária ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
            // The message does not stop the choice: the payee's bank becomes 33, with its name,
            // and the form goes on.
            bancoFornecedor(33);
        }
        break;
    case Escrita::FinalidadeFgts:
        // Uses the FGTS flag already in the row: 1 gives purpose "22", anything else "98". On an
        // existing row the purpose is left alone.
        if (insercao)
            EscreveEditando(QStringLiteral("FINALIDADE_DOC"),
                            CampoLinha("PAGAMENTO_FGTS")->AsInteger == 1 ? QStringLiteral("22") : QStringLiteral("98"));
        break;
    case Escrita::PixPadrao: {
        // Key and key type are checked separately, and a value already in the row is kept. A blank
        // one is taken from the payee's record; if that is blank too, nothing is written.
        for (const char* c : {"CHAVE_PIX", "TIPO_CHAVE"})
            if (vazia(CampoLinha(c)->Value())) {
                const QVariant doFornecedor =
                    BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QLatin1String(c),
                               QStringLiteral("CODIGO_FORNECEDOR"), QString(), ColunaTitulo("CODIGO_FORNECEDOR"));
                if (!vazia(doFornecedor))
                    EscreveEditando(QLatin1String(c), doFornecedor);
            }
        // Runs whether or not a key was found, so a Pix form leaves no payee account in the row.
        contaLimpa();
        break;
    }
    case Escrita::PaginaPix:
        // Does nothing when the bank has no tab or its tab names no Pix page.
        if (const modalidade::Aba* aba = AbaDoBanco(); aba && !aba->pix.pagina.isEmpty()) {
            ui::TabSheet* pix = Pagina(aba->pix.pagina);
            pix->SetTabVisible(true);
            Controle<ui::PageControl>(aba->controlePaginas)->SetActivePage(pix);
        }
        break;
    case Escrita::AbaVisivel:
        Pagina(e.coluna)->SetTabVisible(e.valor.toBool());
        break;
    case Escrita::BancoPadrao:
        // A payee bank already in the row is respected; SaiDe is called in either case.
        if (CampoLinha("CODIGO_BANCO_FORNECEDOR")->IsNull())
            EscreveEditando(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), e.valor);
        SaiDe(e.coluna);
        break;
    case Escrita::LimpaSe:
        // Compared as text, so a value of "5" clears "5" but not "05". Any other content stays,
        // which lets a form remove a value another form left without touching what the user typed.
        if (db::Field* f = MainTable->FieldByName(e.coluna); !f->IsNull() && f->AsString() == e.valor.toString())
            EscreveEditando(e.coluna, QVariant());
        break;
    }
}

// Looks for the payee's bank in three places and takes the first that is not null: the saved
// payment row, the payee's record, then the active account with the lowest id. If the first two
// are null and accounts 7 and 12 are active, account 7 gives the bank. The first step reads the
// table, so a bank changed in the window but not yet saved does not count.
QVariant TF_Titulo_Pagar_Detalhe_Modalidade::BancoFornecedorDaLinha() const
{
    auto padrao = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ COALESCE(
         (SELECT M.CODIGO_BANCO_FORNECEDOR FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE M
           WHERE M.ID_TITULO_PAGAR_MODALIDADE = :ID_TITULO_PAGAR_MODALIDADE),
         (SELECT F.CODIGO_BANCO FROM TARVO_FIN.TITULO_PAGAR T
            JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
           WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR),
         (SELECT C.CODIGO_BANCO FROM TARVO_FIN.TITULO_PAGAR T
            JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
            JOIN TARVO_FIN.CONTA_CORRENTE_ENTIDADE C ON C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1
           WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
           ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE
           FETCH FIRST 1 ROWS ONLY)) CODIGO_BANCO
  FROM DUAL)"),
                                        {{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"),
                                          CampoLinha("ID_TITULO_PAGAR_MODALIDADE")->Value()},
                                         {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                          CampoLinha("SEQUENCIAL_TITULO_PAGAR")->Value()}});
    // Selecting from DUAL returns one row even when nothing is found, so the field can be read
    // without an end-of-data check; it is then null, which the caller tests.
    return padrao->Fields(0)->Value();
}
