// The "Boleto" tab of the receivable detail: the title's stored slips, newest first, and the
// actions on them: show the newest, e-mail it to the customer, issue a new one through the slip
// options dialog (alone, or in the receivable list's batch over every ticked title), and open
// the complementary or substitute slip of a title the bank was asked to withdraw.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_Notify.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/sys/Arquivos.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "receivables/GradesDetalheTitulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TituloReceber.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace receivables;

namespace {

const QString kNaoExisteBoleto = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");
const QString kPossuiRecebimento =
    QStringLiteral("Operação não permitida porque o título já possui histórico de recebimento. Por favor "
                   "utilize a opção Complementar!");
const QString kValorModificado =
    QStringLiteral("Operação não permitida porque o valor original do título já foi modificado. Por favor "
                   "utilize a opção Substituir ou Complementar!");
const QString kSemBoletoReposicao =
    QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");

// Returns to the caller, which has to leave by itself; Recusa below ends the action by throwing.
void Informa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtInformation, {ui::mbOK});
}

[[noreturn]] void Recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

bool Editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// The account a slip is homologated for: the correspondent's when the title has one.
double ContaDoBoleto(db::Query& t)
{
    const db::Field* correspondente = t.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    // Passing through qint64 drops any fraction, so the account reaches the homologation check as
    // a whole number.
    return double(qint64(correspondente->IsNull()
                             ? t.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat()
                             : correspondente->AsFloat()));
}

// The message variables of the slip e-mail, as the title's row gives them.
void TagsEnvioBoleto(TEntidade& entidade, db::Query& t, const QString& arquivo)
{
    auto texto = [&t](const char* coluna) { return t.FieldByName(QLatin1String(coluna))->AsString(); };
    const QDateTime vencimento = t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime();
    // Variables the title's row has no value for are still handed over, with an empty text.
    const QString vazio;
    const struct
    {
        const char* variavel;
        QString valor;
    } tags[] = {
        {"<EMPRESA_CNPJ>", texto("EMPRESA_CNPJ")},
        {"<EMPRESA_RAZAO_SOCIAL>", texto("EMPRESA_RAZAO_SOCIAL")},
        {"<EMPRESA_ENDERECO>", texto("EMPRESA_ENDERECO")},
        {"<EMPRESA_CEP>", texto("EMPRESA_CEP")},
        {"<EMPRESA_UF>", texto("EMPRESA_UF")},
        {"<EMPRESA_CIDADE>", texto("EMPRESA_CIDADE")},
        {"<LISTA_ANEXO>", arquivo},
        {"<CLIENTE_CNPJ>", texto("CLIENTE_CNPJ")},
        {"<CLIENTE_RAZAO_SOCIAL>", texto("RAZAO_SOCIAL_CLIENTE")},
        {"<CLIENTE_LISTA_ATRASADOS>", vazio},
        {"<CLIENTE_TOTAL_ATRASADOS>", vazio},
        {"<CLIENTE_LISTA_VENCER>", vazio},
        {"<CLIENTE_TOTAL_VENCER>", vazio},
        {"<CLIENTE_LISTA_ABERTOS>", vazio},
        {"<CLIENTE_TOTAL_ABERTOS>", vazio},
        {"<CLIENTE_LIMITE_CREDITO>", vazio},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", vazio},
        {"<DATA_REMESSA>", vazio},
        {"<CONTA_REMESSA>", vazio},
        {"<AGENCIA_REMESSA>", vazio},
        {"<CLIENTE_TITULOS_VENCIMENTO_DIA>", vazio},
        {"<RAZAO_SOCIAL_REPRESENTANTE>", texto("RAZAO_SOCIAL_REPRESENTANTE")},
        {"<TITULO_NUMERO_NOTA>", texto("NOTA_SAIDA")},
        {"<TITULO_DATA_VENCIMENTO>",
         vencimento.isValid() ? vencimento.date().toString(QStringLiteral("dd/MM/yyyy")) : vazio},
    };
    // The names are UTF-8 literals, converted here; the order of the table is the order of adding.
    for (const auto& tag : tags)
        entidade.adicionarTag(QString::fromUtf8(tag.variavel), tag.valor);
}

} // namespace

// Builds the button panel, the grid and the tab's queries without opening any of them. The
// handlers and checks below open each query when they need it.
void TF_Titulo_Receber_Novo_Detalhe::CriaBoleto()
{
    pnlBoletoBotao = new ui::Panel(TabBoleto, QStringLiteral("pnlBoletoBotao"));
    pnlBoletoBotao->SetAlign(ui::Align::alTop);
    pnlBoletoBotao->setFixedHeight(37);
    // Buttons are 90 wide and placed 94 apart, which leaves a gap of 4: 8, 102, 196, 290, 384. A
    // new one would go at 478.
    auto botao = [this](const char* nome, const char* texto, int x) {
        auto* b = new ui::SpeedButton(pnlBoletoBotao, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(x, 6, 90, 25);
        return b;
    };
    btnVisualizaBoleto = botao("btnVisualizaBoleto", "Visualiza", 8);
    btnEnvia = botao("btnEnvia", "Envia", 102);
    btnNovoBoleto = botao("btnNovoBoleto", "Atualizar", 196);
    btnSubstituirBoleto = botao("btnSubstituirBoleto", "Substituir", 290);
    btnComplementar = botao("btnComplementar", "Complementar", 384);
    btnVisualizaBoleto->OnClick = [this] { btnVisualizaBoletoClick(); };
    btnEnvia->OnClick = [this] { btnEnviaClick(); };
    btnNovoBoleto->OnClick = [this] { btnNovoBoletoClick(); };
    btnSubstituirBoleto->OnClick = [this] { btnSubstituirBoletoClick(); };
    btnComplementar->OnClick = [this] { btnComplementarClick(); };

    // Two slips stored in one second keep the order the slip generator shows them in.
    qryTituloReceberBoleto = CriaConsulta(this, QStringLiteral("qryTituloReceberBoleto"),
                                          QStringLiteral(R"(SELECT /*PRG# 4050*/ ID_TITULO_RECEBER_BOLETO,
       SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,
       JUSTIFICATIVA, CASE WHEN ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END DESCRICAO_ORIGEM
  FROM TARVO_FIN.TITULO_RECEBER_BOLETO
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC)"));
    // The key is taken from the title's current row at each opening, so closing and reopening is
    // enough to follow another title or pick up a new slip.
    qryTituloReceberBoleto->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
            DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
    };
    qryTituloReceberBoleto->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR_BOLETO"}, ",0.00"); };
    DS_TituloReceberBoleto = FonteDe(this, qryTituloReceberBoleto);
    DBGridBoleto = GradeLeitura(TabBoleto, "DBGridBoleto", DS_TituloReceberBoleto,
                                {{"ID_TITULO_RECEBER_BOLETO", "Id", 60},
                                 {"DESCRICAO_ORIGEM", "Origem", 90},
                                 {"DATA_CRIACAO", "Criação", 150},
                                 {"USUARIO_CRIACAO", "Usuário", 100},
                                 {"VALOR_BOLETO", "Valor Boleto", 100},
                                 {"JUSTIFICATIVA", "Justificativa", 500}});
    // Hidden by position: the Id must remain the first column of the list above, or another column
    // disappears in its place.
    DBGridBoleto->Columns(0)->SetVisible(false);
    DBGridBoleto->SetAlign(ui::Align::alClient);

    // A row here means the original value was changed by an instruction. The EXISTS ties this to
    // titles that already have a slip: for a title without one the query is empty and
    // ValorOriginalModificado answers false, so its first slip is not refused for this reason.
    Q_InstrucaoValor = CriaConsulta(this, QStringLiteral("Q_InstrucaoValor"),
                                    QStringLiteral(R"(SELECT /*PRG #4050*/ I.SEQUENCIAL_INSTRUCAO_RECEBER
  FROM TARVO_FIN.INSTRUCAO_TITULO I
  JOIN TARVO_FIN.INSTRUCAO_COBRANCA C ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
 WHERE C.CAMPO_MODIFICACAO = 'V'
   AND C.TIPO_COMPLEMENTO = 'N'
   AND C.ATUALIZA_TITULO = 1
   AND I.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber
   AND EXISTS (SELECT 1 FROM TARVO_FIN.TITULO_RECEBER_BOLETO B
                WHERE B.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER))"));
    // A row means the title is itself the destination of a conversion with ORIGEM 'B';
    // PodeReporBoleto then refuses a further complement or substitute.
    Q_VerficaConversao = CriaConsulta(this, QStringLiteral("Q_VerficaConversao"),
                                      QStringLiteral(R"(SELECT /*PRG #4050*/ I.SEQUENCIAL_ITEM_CONVERSAO
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
 WHERE I.SEQUENCIAL_TITULO_DESTINO = :sequencial_titulo_receber
   AND I.ORIGEM = 'B')"));
    // Selecting from DUAL yields one row, so PodeReporBoleto reads the answer without testing for
    // an empty result.
    Q_RetiradaBanco = CriaConsulta(
        this, QStringLiteral("Q_RetiradaBanco"),
        QStringLiteral("SELECT /*PRG #4050*/ "
                       "TARVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:sequencial_titulo_receber) "
                       "possui_retirada_banco FROM DUAL"));
    // The order matters, because VerificaSituacaoNota looks at the first row alone: with invoices
    // 510 and 640 related to the title, 510 decides.
    Q_SituacaoNota = CriaConsulta(this, QStringLiteral("Q_SituacaoNota"),
                                  QStringLiteral(R"(SELECT /*PRG #4050*/ NF.SITUACAO, NF.NUMERO_DOCUMENTO
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber
 ORDER BY R.SEQUENCIAL_NOTA_SAIDA)"));
}

// --- shared steps -------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double p_sequencial_titulo_receber)
{
    // Closed first so that Open runs again with the new key, as the batch asks this for one title
    // after another.
    Q_SituacaoNota->Close();
    Q_SituacaoNota->ParamByName(QStringLiteral("p_sequencial_titulo_receber"))->Value =
        qint64(p_sequencial_titulo_receber);
    Q_SituacaoNota->Open();
    // Only the first invoice decides.
    if (Q_SituacaoNota->IsEmpty() ||
        Q_SituacaoNota->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("A"))
        return;
    // Reached when there is an invoice and its situation is not "A"; a title without any invoice
    // has already passed.
    const QString texto = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal ") +
                          Q_SituacaoNota->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
                          QStringLiteral(" estiver Autorizada!");
    // In the list's batch the refusal travels as an exception with its text, which NovoBoletoLote
    // records against the title before going on. For a single title the user sees the message and
    // the action ends by Abort.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw platform::Exception(texto);
    Recusa(texto + QStringLiteral(" Por favor, verifique!"));
}

// True tells the caller to stop. That holds even when the user accepts and a slip is generated on
// the way: showing or sending it takes another click.
bool TF_Titulo_Receber_Novo_Detalhe::SemBoleto()
{
    if (!qryTituloReceberBoleto->Active())
        qryTituloReceberBoleto->Open();
    if (!qryTituloReceberBoleto->IsEmpty())
        return false;
    if (ui::MessageDlg(kNaoExisteBoleto, ui::mtWarning, ui::mbYesNo) == ui::mrYes)
        btnNovoBoletoClick();
    return true;
}

// Q_Baixa is shared with the rest of the form. It is read again only when closed or standing on
// another title, so after a batch it holds the receipts of the last title asked about.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiHistoricoRecebimento(const QVariant& chave)
{
    // The history the opening read, or the receipts of the batch's current title.
    db::Param* titulo = Q_Baixa->ParamByName(QStringLiteral("sequencial"));
    if (!Q_Baixa->Active() || titulo->Value() != chave) {
        Q_Baixa->Close();
        titulo->Value = chave;
        Q_Baixa->Open();
    }
    return !Q_Baixa->IsEmpty();
}

// Unlike the receipts above, this is queried afresh on each call; any row counts as a modified
// value.
bool TF_Titulo_Receber_Novo_Detalhe::ValorOriginalModificado(const QVariant& chave)
{
    Q_InstrucaoValor->Close();
    Q_InstrucaoValor->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = chave;
    Q_InstrucaoValor->Open();
    return !Q_InstrucaoValor->IsEmpty();
}

// Applies to titles with an authorization code. The whole panel is disabled first and two buttons
// are then given back, so the order cannot be turned round: what remains is showing and sending
// the existing slip.
void TF_Titulo_Receber_Novo_Detalhe::AjustaBotoesBoletoSupplier()
{
    if (DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO"))->IsNull())
        return;
    HabilitaControles(pnlBoletoBotao, false);
    btnVisualizaBoleto->SetEnabled(true);
    btnEnvia->SetEnabled(true);
}

// --- "Visualiza" and "Envia" --------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick()
{
    if (!btnVisualizaBoleto->Enabled())
        return;
    // Cleared before anything else because two later steps depend on it: VerificaSituacaoNota
    // would otherwise throw its text instead of showing it, and a slip requested through SemBoleto
    // would start the list's batch.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (SemBoleto())
        return;
    db::Query& t = *DS_Titulo_Receber->DataSet();
    const double chave = t.FieldByName(QStringLiteral("CHAVE"))->AsFloat();
    VerificaSituacaoNota(chave);
    const double empresa = t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    // The key and company are read beforehand and captured by reference, which holds because the
    // callback is used during this call. The generator has a flag of its own with the same name,
    // set here as well.
    UsaELibera(F_eDocImpressaoBoleto, this, [&](TF_eDocImpressaoBoleto& gerador) {
        gerador.ImpressaoBoletoPelaTelaTituloReceber = false;
        gerador.Empresa = empresa;
        gerador.ImprimeBoletoGerado(chave, true);
    });
}

void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick()
{
    if (!btnEnvia->Enabled())
        return;
    // Comes before the confirmation, so the user is not asked about a notification when there is
    // no slip to attach.
    if (SemBoleto())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Query& t = *DS_Titulo_Receber->DataSet();
    db::Query& boletos = *qryTituloReceberBoleto;
    // The query sorts by creation date descending, so the first row is the newest slip, whichever
    // row the user had selected in the grid.
    boletos.First();
    // Only the file-name part of the stored name, made safe, and in a folder of this sending
    // alone: the file goes with the folder once the queue holds its bytes.
    const QString nome =
        NomeArquivoBoleto(boletos.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(),
                          t.FieldByName(QStringLiteral("CHAVE"))->AsFloat(), QDateTime::currentDateTime());
    // The X's are replaced by random characters, giving each sending its own folder. The folder is
    // deleted when this object is destroyed, at the end of the method, so it must outlive
    // ShowModal below. The form's release guard is declared later and is therefore destroyed
    // first.
    QTemporaryDir pasta(sys::TempFolder() + QStringLiteral("boleto-envio-XXXXXX"));
    if (!pasta.isValid())
        Recusa(QStringLiteral("Não foi possível criar a pasta temporária do boleto em %1: %2")
                   .arg(QDir::toNativeSeparators(sys::TempFolder()), pasta.errorString()));
    const QString caminho = pasta.filePath(nome);
    {
        // The inner block closes the file before its size is taken and its path is handed over as
        // an attachment.
        const QByteArray conteudo = boletos.FieldByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBlob();
        QFile arquivo(caminho);
        // Writes are buffered, so a full disk may show up only at the flush; the byte count and
        // the flush are both tested before the file is used.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
            Recusa(QStringLiteral("Não foi possível gravar o boleto em %1: %2")
                       .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
    }

    auto entidade = std::make_shared<TEntidade>();
    entidade->idEntidade = t.FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString();
    // The attachment variable receives the bare file name, not the temporary path, which means
    // nothing to the customer.
    TagsEnvioBoleto(*entidade, t, nome);

    QPointer<TF_Notify> notificacao = ui::CreateForm<TF_Notify>(this);
    LiberaJanela<TF_Notify> libera{notificacao};
    // The notification is given a map from entity id to entity, here with a single entry. The
    // entity is a shared pointer and its variables have been filled in by this point.
    notificacao->gerenciarNotificacoes(1, QStringLiteral("TARVO_VEN.ENTIDADE"),
                                       {{entidade->idEntidade.toString(), entidade}},
                                       t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat(), true);
    TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
    notificacao->adicionarAnexo(anexo, 0);
    // Subject and message come from the configured text when the parameter is 1. Otherwise both
    // fields stay as the notification form prepared them.
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1) {
        const QVariant texto = Q_Parametros->FieldByName(QStringLiteral("ID_AUTO_TEXTO"))->Value();
        const QString processo = QStringLiteral("id_processo_notificacao = 1");
        // Subject and message are two lookups of the same record: the text's id together with the
        // process condition.
        notificacao->edtAssunto->SetText(BuscaCampo(QStringLiteral("TARVO.AUTO_TEXTO"),
                                                    QStringLiteral("assunto"),
                                                    QStringLiteral("id_auto_texto"), processo, texto)
                                             .toString());
        notificacao->meMensagens->Add(BuscaCampo(QStringLiteral("TARVO.AUTO_TEXTO"),
                                                 QStringLiteral("mensagem"), QStringLiteral("id_auto_texto"),
                                                 processo, texto)
                                          .toString());
    }
    // Blocks until the window is closed, which keeps the temporary folder alive while the
    // attachment may still be read.
    notificacao->ShowModal();
}

// --- "Atualizar" --------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick()
{
    // What was typed is saved before any check, since the checks query the database by the title's
    // key and would not see unsaved values. If saving ended the edit state, it is started again.
    db::Query& t = *DS_Titulo_Receber->DataSet();
    if (Editando(t)) {
        GravaSemFechar();
        if (!Editando(t))
            t.Edit();
    }
    // SemBoleto calls this method directly, without the button, so the disabled state has to be
    // tested here too.
    if (!btnNovoBoleto->Enabled())
        return;
    // With the flag set, the current title's own checks are skipped; NovoBoletoLote applies its
    // version of them to each ticked title of the list.
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        NovoBoletoLote();
        return;
    }
    const QVariant chave = t.FieldByName(QStringLiteral("CHAVE"))->Value();
    // From here each failed test ends the action: an unauthorized invoice by Abort, the others by
    // a plain return. Receipts are tested before the modified value, so a title with both gets the
    // message that points to Complementar.
    VerificaSituacaoNota(chave.toDouble());
    if (PossuiHistoricoRecebimento(chave)) {
        Informa(kPossuiRecebimento);
        return;
    }
    if (ValorOriginalModificado(chave)) {
        Informa(kValorModificado);
        return;
    }
    // The second argument is true here and false in the batch, where the caller writes its own
    // inconsistency for an account that is not homologated.
    if (!VerificaHomologacaoBoleto(t.FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString(), true,
                                   ContaDoBoleto(t),
                                   t.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()))
        return;
    const bool descontoNoBoleto =
        Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty() &&
        Q_ParametrosVenda->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1;
    // Filled inside the callback, while the dialog still exists, and used after it.
    bool gerado = false;
    UsaELibera(F_Titulo_Receber_Novo_Detalhe_Boleto, this,
               [&](TF_Titulo_Receber_Novo_Detalhe_Boleto& opcoes) {
                   opcoes.setSequencialTitulo(chave.toDouble());
                   opcoes.habilitaOpcaoValorDocumento(descontoNoBoleto);
                   opcoes.ShowModal();
                   gerado = opcoes.getNovoBoletoGerado();
               });
    // The list is read again so that the new slip becomes its first row, the one btnEnviaClick
    // sends.
    if (gerado) {
        qryTituloReceberBoleto->Close();
        qryTituloReceberBoleto->Open();
    }
}

// Walks the list's query and issues a slip for each ticked title that has none. One dialog serves
// the whole run: the first title to pass the checks shows it, and later ones replay the choices
// kept in the list form by clicking its buttons. With three valid titles the user answers once and
// the other two follow.
void TF_Titulo_Receber_Novo_Detalhe::NovoBoletoLote()
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    db::Query& q = *lista.Q_Titulo_Receber;
    auto campo = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    // The dialog the first title showed stays the batch's; one that failed is replaced, and its
    // successor replays the same choices.
    auto novoDialogo = [this] {
        // The flag is read before the old dialog goes and written back after the new one exists,
        // so whatever either step does to it, the successor follows the same branch.
        const bool mostrou = vMostrouTelaImpressaoBoleto;
        if (F_Titulo_Receber_Novo_Detalhe_Boleto)
            F_Titulo_Receber_Novo_Detalhe_Boleto->Free();
        ui::CreateForm(F_Titulo_Receber_Novo_Detalhe_Boleto, this);
        vMostrouTelaImpressaoBoleto = mostrou;
    };
    // A destructor does the clean-up because the batch can also end by an exception: the dialog is
    // freed and the list's controls are enabled again on each way out.
    struct Fim
    {
        db::Query& q;
        ~Fim()
        {
            if (F_Titulo_Receber_Novo_Detalhe_Boleto)
                F_Titulo_Receber_Novo_Detalhe_Boleto->Free();
            q.EnableControls();
        }
    };
    // The guard is created right after disabling, so each DisableControls gets its EnableControls,
    // and before the dialog, so a failure in creating the dialog is covered as well.
    q.DisableControls();
    Fim fim{q};
    ui::CreateForm(F_Titulo_Receber_Novo_Detalhe_Boleto, this);

    // Each title's slip sets the homologation flag for itself; the run keeps it once any title
    // of it met an account out of homologation, so that the list prints the divergence report.
    bool divergencia = false;
    // Handles the row the query stands on. A return skips this title and lets the run continue; an
    // exception that leaves the lambda ends the run.
    auto trataTitulo = [&] {
        const QVariant chave = campo("CHAVE")->Value();
        // Earlier entries for the title are removed first, so after a second run the list shows
        // what is wrong now and not what has since been corrected.
        lista.ExcluiInconsistencias(chave);
        if (campo("TIPO_COBRANCA")->AsString() != QLatin1String("CO")) {
            lista.InsereInconsistencia(chave,
                                       QStringLiteral("Somente é permitido gerar boletos para títulos de "
                                                      "Espécie Cobrança do Tipo Cobrança!"));
            return;
        }
        if (!campo("DATA_BAIXA")->IsNull()) {
            lista.InsereInconsistencia(chave,
                                       QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            return;
        }
        // A refusal is remembered instead of returning at once. The account is still tested
        // afterwards, so one pass can record both an unauthorized invoice and an account problem
        // for the same title.
        bool recusado = false;
        // Abort goes on to the caller and stops the run; other platform exceptions become an
        // inconsistency of this title.
        try {
            VerificaSituacaoNota(chave.toDouble());
        } catch (const platform::Abort&) {
            throw;
        } catch (const platform::Exception& e) {
            lista.InsereInconsistencia(chave, e.message());
            recusado = true;
        }
        // These two end the whole batch: the titles before keep what they got.
        if (PossuiHistoricoRecebimento(chave))
            throw platform::Exception(kPossuiRecebimento);
        if (ValorOriginalModificado(chave))
            throw platform::Exception(kValorModificado);
        const double especie = campo("ID_ESPECIE_COBRANCA")->AsFloat();
        // A missing account is recorded but is not a homologation divergence, so the flag is set
        // to false here and to true in the branch below.
        if (campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat() <= 0) {
            recusado = true;
            vErroHomologacao = false;
            lista.InsereInconsistencia(
                chave, QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
        } else if (!VerificaHomologacaoBoleto(campo("NUMERO_CONTA")->AsString(), false, ContaDoBoleto(q),
                                              especie)) {
            recusado = true;
            vErroHomologacao = true;
            // The charge kind is padded to five digits in the text: 12 appears as 00012.
            lista.InsereInconsistencia(
                chave, QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta \" ") +
                           campo("NUMERO_CONTA")->AsString() + QStringLiteral(" \", espécie de cobrança ") +
                           db::FormatFloat(QStringLiteral("00000"), especie) +
                           QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o "
                                          "administrador do sistema!"));
        }
        if (recusado)
            return;
        try {
            // Fetched again for each title, because novoDialogo may have replaced the form since
            // the previous one.
            TF_Titulo_Receber_Novo_Detalhe_Boleto& opcoes = *F_Titulo_Receber_Novo_Detalhe_Boleto;
            opcoes.ImpressaoBoletoPelaTelaTituloReceber = true;
            opcoes.setSequencialTitulo(chave.toDouble());
            // The stored choices go into the fields before the click that uses them. "V" clicks
            // the view button, anything else the print button, and B_Sair then closes the turn.
            if (vMostrouTelaImpressaoBoleto) {
                opcoes.edtDataBase->SetDate(lista.ImpressaoBoletoDataBase.date());
                opcoes.mmJustificativa->SetText(lista.ImpressaoBoletoJustificativa);
                opcoes.rdgValorDocumento->SetItemIndex(lista.ImpressaoBoletoValorDocumento);
                if (lista.ImprimeVisualiza == QLatin1String("V"))
                    opcoes.B_Visualiza->Click();
                else
                    opcoes.B_Imprime->Click();
                opcoes.B_Sair->Click();
            } else {
                // Set before the dialog opens: if this first showing fails, its successor replays
                // for the next title instead of asking again.
                vMostrouTelaImpressaoBoleto = true;
                TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(lista.BoletosNovos > 0);
                opcoes.ShowModal();
            }
        } catch (...) {
            // A failure in the dialog costs only this title. An exception with no text, having
            // nothing to tell, leaves no entry, but the dialog is replaced in either case.
            const std::exception_ptr erro = std::current_exception();
            if (!ui::ExceptionMessage(erro).isEmpty())
                lista.InsereInconsistencia(chave, ui::ExceptionMessage(erro));
            novoDialogo();
        }
    };
    // QTDE_BOLETOS must be 0: a ticked title that already has two slips is passed over without an
    // inconsistency.
    for (q.First(); !q.Eof(); q.Next()) {
        if (campo("check")->AsInteger() != 1 || campo("QTDE_BOLETOS")->AsInteger() != 0)
            continue;
        trataTitulo();
        // Once true it stays true: flags of false, true, false over three titles give true for the
        // run.
        divergencia = divergencia || vErroHomologacao;
    }
    vErroHomologacao = divergencia;
}

// --- "Complementar" and "Substituir" ------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::AbreReposicaoBoleto(const QString& modo)
{
    // The mode is "S" for a substitute or "C" for a complement. Caption and mode are set before
    // ShowModal, since the window works while that call blocks.
    UsaELibera(F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, this,
               [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& janela) {
                   if (modo == QLatin1String("S"))
                       janela.SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
                   janela.v_origem_processo = modo;
                   janela.ShowModal();
               });
}

// Brings the title's stored values into the row on screen after a replacement. The values are
// calculated for the server's date at midnight, not for the workstation's clock.
void TF_Titulo_Receber_Novo_Detalhe::AtualizaValoresTitulo()
{
    db::Query& t = *DS_Titulo_Receber->DataSet();
    if (!Editando(t))
        t.Edit();
    // The replacement wrote the withdrawn title off: its received value and write-off come back
    // with the open value, so that a later save of the row does not write the old ones again.
    auto gravado = ConsultaComParametros(
        QStringLiteral(
            R"(SELECT /*PRG #4050*/ T.VALOR_RECEBIDO, T.DATA_BAIXA, T.CODIGO_TIPO_BAIXA, T.USUARIO_BAIXA,
       %1
  FROM TARVO_FIN.TITULO_RECEBER T
  %2
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial)")
            .arg(SqlValoresTitulo(), SqlMoedasConfiguracao()),
        {{QStringLiteral("sequencial"), t.FieldByName(QStringLiteral("CHAVE"))->Value()},
         {QStringLiteral("HOJE"), QDateTime(RetornaDataHoraServidor().date(), QTime())}});
    // When the title is no longer found, the row keeps what it had; the form is set up again all
    // the same.
    if (!gravado->IsEmpty())
        t.RefreshRecord(*gravado);
    FormShow();
}

// Shared checks of Complementar and Substituir. A missing slip gives a message and false; an
// unauthorized invoice or a title born from a conversion leaves by Abort. On true, retirada holds
// the package's answer, which the caller still has to judge.
bool TF_Titulo_Receber_Novo_Detalhe::PodeReporBoleto(const QString& recusaConversao, int& retirada)
{
    if (!qryTituloReceberBoleto->Active())
        qryTituloReceberBoleto->Open();
    if (qryTituloReceberBoleto->IsEmpty()) {
        Informa(kSemBoletoReposicao);
        return false;
    }
    const QVariant chave = DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
    VerificaSituacaoNota(chave.toDouble());
    Q_VerficaConversao->Close();
    Q_VerficaConversao->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = chave;
    Q_VerficaConversao->Open();
    if (!Q_VerficaConversao->IsEmpty())
        Recusa(recusaConversao);
    Q_RetiradaBanco->Close();
    Q_RetiradaBanco->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = chave;
    Q_RetiradaBanco->Open();
    retirada = Q_RetiradaBanco->FieldByName(QStringLiteral("possui_retirada_banco"))->AsInteger();
    return true;
}

// Complementar is for titles with receipts, Substituir for those without; each refuses the other's
// case and names the right option, so a given title can use one of them at most.
void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick()
{
    int retirada = 0;
    if (!PodeReporBoleto(
            QStringLiteral("Não é permitido gerar um Boleto Complementar de um Título que foi originado "
                           "de um Boleto Substituto ou Complementar! "),
            retirada))
        return;
    db::Query& t = *DS_Titulo_Receber->DataSet();
    if (!PossuiHistoricoRecebimento(t.FieldByName(QStringLiteral("CHAVE"))->Value())) {
        Informa(
            QStringLiteral("Operação não permitida porque o título não possui histórico de recebimento! Por "
                           "favor utilize a opção Substituir!"));
        return;
    }
    // Both are needed: the bank withdrawal and an amount still open. With 1 and 350.00 the window
    // opens; with 1 and 0, or with 0 and 350.00, the message below covers either cause.
    if (retirada == 1 && t.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat() > 0) {
        AbreReposicaoBoleto(QStringLiteral("C"));
        AtualizaValoresTitulo();
        return;
    }
    Informa(QStringLiteral("Operação não permitida! O título não possui a instrução (") +
            Q_ParametrosVenda->FieldByName(QStringLiteral("codigo_instrucao_cancelamento"))->AsString() +
            QStringLiteral(") de retirada do banco, ou já está baixado. Por favor verifique!"));
}

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick()
{
    int retirada = 0;
    if (!PodeReporBoleto(
            QStringLiteral("Não é permitido gerar um Boleto Substituto de um Título que foi originado "
                           "de um Boleto Substituto ou Complementar! "),
            retirada))
        return;
    // The row is looked at only after PodeReporBoleto agreed, and any receipt ends the action here
    // before the withdrawal is considered.
    db::Query& t = *DS_Titulo_Receber->DataSet();
    if (PossuiHistoricoRecebimento(t.FieldByName(QStringLiteral("CHAVE"))->Value())) {
        Informa(kPossuiRecebimento);
        return;
    }
    // Read before the window opens, because AtualizaValoresTitulo changes the row afterwards.
    const double atualizado = t.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat();
    if (retirada == 1 && atualizado > 0) {
        // The title is read again also when the window ended with an error.
        try {
            AbreReposicaoBoleto(QStringLiteral("S"));
        } catch (...) {
            // The values are refreshed first and the original error is then passed on, so the row
            // does not keep amounts from before a replacement that was partly carried out.
            AtualizaValoresTitulo();
            throw;
        }
        AtualizaValoresTitulo();
    } else if (retirada == 0) {
        // Unlike Complementar, the causes are told apart: withdrawal 0 names the missing
        // instruction whatever the amount, while withdrawal 1 with 0 open reaches the last branch
        // and reports a title already written off.
        Informa(QStringLiteral("Operação não permitida! O título não possui a instrução (") +
                Q_ParametrosVenda->FieldByName(QStringLiteral("codigo_instrucao_cancelamento"))->AsString() +
                QStringLiteral(") de retirada do banco. Por favor verifique!"));
    } else if (atualizado == 0) {
        Informa(
            QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!"));
    }
}
