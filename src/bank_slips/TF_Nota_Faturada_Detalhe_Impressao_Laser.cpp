// The laser road of the slip printing of invoiced notes: the titles of the chosen invoices, each
// numbered, checked against its account's our-number range and printed on our slip, filled by
// the invoiced-note rules or with the values the COM slip engine takes.
#include "bank_slips/FaixaNossoNumero.h"
#include "bank_slips/NossoNumeroTitulo.h"
#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "bank_slips/TgbTitulo.h"
#include "framework/RotinasTexto.h"
#include "framework/VerificacoesFinanceiras.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <functional>

namespace {

// Decodes the literal as UTF-8, so the accented letters of the messages and slip sentences come
// through.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString NumeroTexto(double v)
{
    return db::NumberText(v, u',');
}

bool Nulo(const QVariant& v)
{
    return db::IsNullValue(v);
}

// The row's company, as the queries of a title read it.
void Reabre(db::Query& q, const QString& parametro, const QVariant& valor)
{
    // The query is closed before the parameter changes, so the rows read afterwards belong to the
    // new value and not to the previous title's company.
    q.Close();
    q.ParamByName(parametro)->Value = valor;
    q.Open();
}

} // namespace

// Fills the marks of a bank observation with the title's values. Marks are matched by their exact
// text, and a mark whose value cannot be worked out stays in the text as it is, so that one bad
// mark does not stop the slip.
QString SubstituiObservacaoNota(const QString& texto, const LinhaBoleto& linha)
{
    QString resultado = texto;
    const QVariant titulo = linha.Valor(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    // The value is passed as a function so that it is computed only when its mark occurs in the
    // text; an observation without marks costs no lookups.
    auto troca = [&resultado](const QString& marca, const std::function<QString()>& valor) {
        if (!resultado.contains(marca))
            return;
        try {
            // valor() runs before replace changes anything, so an exception leaves the text
            // untouched and the remaining marks are still tried.
            resultado.replace(marca, valor());
        } catch (const std::exception&) {
        }
    };
    for (const QString& marca : MarcasTitulo())
        troca(marca, [&] { return ValorMarcaTitulo(marca, titulo); });
    // An abatement of zero or less gives an empty text, which removes the mark instead of printing
    // a sentence about nothing. The company's DESCONTO_ABATIMENTO_BOLETO setting is not consulted
    // here, only for the amount fields.
    troca(QStringLiteral("<valor abatimento>"), [&] {
        const double abatimento = linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO"));
        if (abatimento <= 0)
            return QString();
        return S(" Conceder Abatimento de R$") + db::FormatFloat(QStringLiteral(",0.00"), abatimento) +
               S(" sobre o Valor do Título");
    });
    troca(QStringLiteral("<valor_multa>"), [&] { return NumeroTexto(linha.Numero(QStringLiteral("VALOR_MULTA"))); });
    return resultado;
}

// Fills the slip from the title's row, its account's agency row and the company context. The order
// matters: the reset comes first, the shared helpers fill the account before it is read, and the
// billing method's rules come after the species, which they may replace.
void PreencheBoletoNota(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                        const ContextoBoleto& contexto, const QVariant& observacao, const QString& nossoNumero)
{
    // One slip object serves the whole run: a title never shows what only an earlier one set.
    gbBoleto.Reset();
    const int banco = linha.Inteiro(QStringLiteral("CODIGO_BANCO"));
    const QString& metodo = contexto.Metodo_Faturamento;
    TgbCedente& cedente = gbBoleto.Cedente;
    // A reference into the slip, so what the helpers write to gbBoleto's account is visible
    // through it.
    TgbContaBancaria& conta = cedente.ContaBancaria;

    PreencheCabecalhoBoleto(gbBoleto, linha);

    const QString nomeCedente = linha.Texto(QStringLiteral("NOME_CEDENTE"));
    cedente.Nome = nomeCedente.isEmpty() ? contexto.CEDENTE : nomeCedente;
    // When the flag is not 1 the query puts the company's address in this column; that one is not
    // copied, and the slip keeps what the reset and the header left.
    if (linha.Inteiro(QStringLiteral("IMPRIME_ENDERECO_CEDENTE")) == 1)
        cedente.EnderecoCedente = linha.Texto(QStringLiteral("ENDERECO_CEDENTE"));
    cedente.CodigoCedente = CodigoComZeros(linha.Texto(QStringLiteral("CODIGO_CEDENTE")), 9);
    cedente.DigitoCodigoCedente = linha.Texto(QStringLiteral("DIGITO_CEDENTE"));
    cedente.IdentificacaoEmpresa = linha.Texto(QStringLiteral("IDENTIFICACAO_EMPRESA_COBRANCA"));
    cedente.CodigoConvenio = linha.Texto(QStringLiteral("CODIGO_EMPRESA_BANCO"));

    PreencheContaBoleto(gbBoleto, linha, agencia, contexto);
    // Sicredi's free field carries the post: without it the slip would name another one.
    conta.PostoAgencia = agencia.Texto(QStringLiteral("POSTO_AGENCIA"));
    // Read only after the helper calls above, because this function never sets BancoCorrespondente
    // itself.
    const bool correspondente320 = conta.BancoCorrespondente == QLatin1String("320");

    gbBoleto.DataDocumento = linha.Data(QStringLiteral("DATA_EMISSAO"));
    gbBoleto.NumeroDocumento = linha.Texto(QStringLiteral("NUMERO_TITULO"));
    gbBoleto.DataProcessamento = QDateTime::currentDateTime();
    gbBoleto.NossoNumero = nossoNumero;
    gbBoleto.Carteira = CarteiraBoleto(linha, metodo);

    const double valor = linha.Numero(QStringLiteral("VALOR"));
    gbBoleto.ValorDocumento = valor;
    PreencheValoresBoleto(gbBoleto, linha, metodo, contexto.Calculo_Mora);

    // Instructions: the observation, then the fixed sentences of the billing method.
    gbBoleto.Instrucoes.clear();
    // Trimmed so that a padded code still matches. Codes other than DM and DMI leave the species
    // as it was, and the METODO_E and METODO_H branches below may still turn it into edFatura.
    const QString especie = linha.Texto(QStringLiteral("ESPECIE_BOLETO")).trimmed();
    if (especie == QLatin1String("DM"))
        gbBoleto.EspecieDocumento = edDuplicataMercantil;
    else if (especie == QLatin1String("DMI"))
        gbBoleto.EspecieDocumento = edDuplicataMercantialIndicacao;
    // The test is for null, not for empty text: a caller without an observation must pass a null
    // value, or the METODO_E sentences would be dropped.
    const bool comObservacao = !Nulo(observacao);
    if (comObservacao) {
        if (!correspondente320)
            gbBoleto.Instrucoes << QStringLiteral("  ");
        gbBoleto.Instrucoes << SubstituiObservacaoNota(observacao.toString(), linha);
    }
    const QString multa = NumeroTexto(linha.Numero(QStringLiteral("MULTA")));
    const QString cobrarMulta = QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
    // A METODO_B title of another local company gets no fixed sentence, as the other branches test
    // other methods. The limit is strict: a value of 300.00 gets 20 days and 300.01 gets 5.
    if (metodo == QLatin1String("METODO_B") && linha.Inteiro(QStringLiteral("EMPRESA_LOCAL")) == 1) {
        gbBoleto.Instrucoes << QStringLiteral("  ")
                            << (valor > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                            : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"))
                            << QStringLiteral("  ") << QStringLiteral("C.N.P.J./CEDENTE - ") + contexto.CGC
                            << QStringLiteral("  ");
        // Two blanks stand in for the blank and the observation added above, so the list has eight
        // entries either way: 2 + 5 + 1 with an observation, 5 + 2 + 1 without. With correspondent
        // 320 an observation brings no blank, which makes seven.
        if (!comObservacao)
            gbBoleto.Instrucoes << QStringLiteral("  ") << QStringLiteral("  ");
        // Closes with the customer, the agent and the invoice, for example "(1234/56) (NF: 7890)".
        gbBoleto.Instrucoes << QStringLiteral("(") + linha.Texto(QStringLiteral("CODIGO_CLIENTE_REPRESENTANTE")) +
                                   QStringLiteral(") (NF: ") + linha.Texto(QStringLiteral("NOTA_SAIDA")) +
                                   QStringLiteral(")");
    } else if (metodo == QLatin1String("METODO_E") && !comObservacao) {
        // The title's own bank is tested first, so a title of bank 453 gets these sentences even
        // when 320 is its correspondent; only for other banks does correspondent 320 suppress
        // them.
        if (banco == 453) {
            gbBoleto.EspecieDocumento = edFatura;
            gbBoleto.Instrucoes << cobrarMulta << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (!correspondente320) {
            gbBoleto.EspecieDocumento = edFatura;
            gbBoleto.Instrucoes << cobrarMulta << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento")
                                << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
        }
    } else if (metodo == QLatin1String("METODO_H") && banco == 107) {
        // Unlike METODO_E, this branch does not ask about the observation: its sentences follow
        // one that is already in the list.
        gbBoleto.EspecieDocumento = edFatura;
        gbBoleto.Instrucoes << S("Após o vencimento cobrar R$") +
                                   db::FormatFloat(QStringLiteral(",0.00"),
                                                   linha.Numero(QStringLiteral("MULTA")) * valor) +
                                   S(" diários, referentes a mora.")
                            << S("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }

    TgbPessoa& sacado = gbBoleto.Sacado;
    sacado.Nome = linha.Texto(QStringLiteral("NOME_CLIENTE"));
    sacado.NumeroCPFCGC = FormataNumero15(linha.Texto(QStringLiteral("CNPJ_CLIENTE")));
    // Anything but "F", an empty value included, is treated as a legal entity.
    sacado.TipoInscricao =
        linha.Texto(QStringLiteral("TIPO_INSCRICAO")) == QLatin1String("F") ? tiPessoaFisica : tiPessoaJuridica;
    PreencheEnderecoSacado(gbBoleto, linha);

    gbBoleto.ValorDescontoAbatimento =
        contexto.DESCONTO_ABATIMENTO_BOLETO == 1 ? linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO")) : 0;
    // A correspondent bank brings in the guarantor even when the account's flag is off. The name
    // comes from the correspondent account when the title has one, but the tax number is that of
    // the title's company.
    if (!conta.BancoCorrespondente.isEmpty() || linha.Inteiro(QStringLiteral("IMPRIME_SACADOR_AVALISTA")) == 1) {
        gbBoleto.SacadoAvalista.Nome = linha.Texto(QStringLiteral("SACADOR_AVALISTA"));
        gbBoleto.SacadoAvalista.NumeroCPFCGC = FormataNumero15(linha.Texto(QStringLiteral("CNPJ")));
    }
    if (contexto.TemParametroFinanceiro)
        gbBoleto.ImprimeComprovanteEntrega = contexto.IMPRIME_COMPROVANTE_ENTREGA == 1 ? aSim : aNao;
}

// Gathers what the COM engine needs, starting from the shared document data and overriding the
// abatement, the instructions and the number. It leaves the slip object alone, so it can refuse a
// title before anything is filled.
DadosCobreBemX DadosCobreBemXNota(const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                  const ContextoBoleto& contexto, const QVariant& observacao,
                                  const QString& nossoNumero)
{
    // Ends the whole run, not just this title; slips printed before it remain printed.
    if (contexto.CAMINHO_IMAGENS_COBREBEMX.isEmpty())
        throw platform::Exception(S("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "));
    DadosCobreBemX d = DocumentoCobreBemX(linha, agencia, contexto.CAMINHO_IMAGENS_COBREBEMX,
                                          contexto.Calculo_Mora, contexto.Calculo_Multa);
    // The component is given the daily percentage and then has it set to 0, which would leave
    // the slip without its interest: the percentage stays.
    d.ValorDesconto =
        contexto.DESCONTO_ABATIMENTO_BOLETO == 1 ? linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO")) : 0;
    d.InstrucoesCaixa = Nulo(observacao) ? QString() : SubstituiObservacaoNota(observacao.toString(), linha);
    d.NossoNumero = nossoNumero;
    ConfereNossoNumeroCobreBemX(nossoNumero);
    return d;
}

bool TF_Nota_Faturada_Detalhe_Impressao::AcabouFaixaNN(const QVariant& CodigoBanco, const QVariant& SeqContaCorrente)
{
    return ConfereFaixaNossoNumero("/*PRG# 4493*/", CodigoBanco, SeqContaCorrente);
}

// Reads the company settings from queries that are already open, so the caller must first reopen
// Q_DadosCedente, Q_Parametros and Q_ParametrosFinanceiro for the title at hand. Otherwise the
// slip would carry the settings of an earlier title's company.
ContextoBoleto TF_Nota_Faturada_Detalhe_Impressao::Contexto() const
{
    ContextoBoleto c;
    c.Metodo_Faturamento = Metodo_Faturamento;
    c.Calculo_Mora = Calculo_Mora;
    c.Calculo_Multa = Calculo_Multa;
    LeDadosCedente(c, *Q_DadosCedente);
    if (!Q_Parametros->IsEmpty())
        c.DESCONTO_ABATIMENTO_BOLETO = Q_Parametros->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger;
    // Recorded so that PreencheBoletoNota can tell a receipt setting that was read from one that
    // merely kept its default.
    c.TemParametroFinanceiro = !Q_ParametrosFinanceiro->IsEmpty();
    if (c.TemParametroFinanceiro) {
        c.IMPRIME_COMPROVANTE_ENTREGA =
            Q_ParametrosFinanceiro->FieldByName(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA"))->AsInteger;
        c.CAMINHO_IMAGENS_COBREBEMX =
            Q_ParametrosFinanceiro->FieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX"))->AsString;
    }
    return c;
}

// The query selects from DUAL with outer joins, so it returns a row even for an unknown bank or
// account, and the text is then null.
QString TF_Nota_Faturada_Detalhe_Impressao::ObservacaoBanco(const QVariant& bancoObservacao, const QVariant& conta)
{
    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName(QStringLiteral("BANCO"))->Value = bancoObservacao;
    Q_Observacao_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value = conta;
    Q_Observacao_Banco->Open();
    const db::Field* texto = Q_Observacao_Banco->FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    // Absence is reported as a null string, not an empty one; the callers test isNull and turn it
    // into a null value for PreencheBoletoNota.
    return Q_Observacao_Banco->IsEmpty() || texto->IsNull() ? QString() : QString(texto->AsString);
}

// Runs in two phases: everything that can be checked for the whole selection is checked first,
// then the titles are printed one by one. Each refusal in the first phase leaves before any slip
// goes out.
void TF_Nota_Faturada_Detalhe_Impressao::B_LaserClick()
{
    if (Edit_Banco->Value() == 0) {
        ui::MessageDlg(S("Não é possível imprimir os boletos para o banco 000!!!"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    if (DBGrid1->SelectedRows().isEmpty()) {
        ui::MessageBox(QStringLiteral("Selecione alguma Nota para poder imprimir o boleto!!!"),
                       QStringLiteral(".:: Advertência ::."), ui::MB_OK | ui::MB_ICONWARNING);
        throw platform::Abort();
    }
    // The statement below takes its invoices from TARVO.CLAUSULA_IN under key 0 and not from
    // parameters, so the selection has to be listed before Open.
    ListaNotasSelecionadas();
    db::Query& Q = *Q_Impressao_Boleto_Laser;
    Q.Close();
    // Rebuilt from the stored base text on every click; appending to Q.SQL itself would pile up a
    // second WHERE. The base ends with the closed select T, hence the t. prefixes.
    Q.SQL = (F_Nota_Avulsa ? sql_boleto_avulso : sql_boleto_laser) +
            QStringLiteral(" WHERE t.sequencial_nota_saida in ( SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0) ") +
            // Within an invoice its titles go in their order.
            QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    Q.ParamByName(QStringLiteral("BANCO"))->Value = Edit_Banco->Value();
    // An empty date is bound as null; a given one is taken at midnight.
    Q.ParamByName(QStringLiteral("DATA_BASE"))->Value =
        DateEdit_DataBase->IsEmpty() ? QVariant() : QVariant(QDateTime(DateEdit_DataBase->Date(), QTime()));
    // Zero selects the index-corrected title value rather than the open balance.
    Q.ParamByName(QStringLiteral("OPCAO_VALOR"))->Value = 0;
    Q.Open();
    if (Q.IsEmpty()) {
        ui::MessageDlg(S("Não há boletos a serem impressos para este banco!"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // Every title needs an account before the first slip goes out: a later title without one
    // would print a slip with no account.
    QVector<LinhaBoleto> linhas;
    for (Q.First(); !Q.Eof(); Q.Next()) {
        linhas << LinhaBoleto::DaQuery(Q);
        // The column is null when neither the title nor its bank supplies an account.
        if (linhas.last().Nulo(QStringLiteral("CONTA_CORRENTE_DEFAULT"))) {
            ui::MessageDlg(
                S("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"),
                ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
    }
    // linhas has at least one row here, as an empty result has already left the method. The
    // settings are opened for the first title before the homologation checks; ImprimeTituloLaser
    // reopens them for each title.
    Reabre(*Q_ParametrosFinanceiro, QStringLiteral("CODIGO_EMPRESA"),
           linhas.first().Valor(QStringLiteral("CODIGO_EMPRESA")));

    // The list is read again however the run ends: titles printed before a stop are printed.
    struct Reconsulta
    {
        TF_Nota_Faturada_Detalhe_Impressao* janela;
        ~Reconsulta()
        {
            // An exception leaving a destructor would end the program, so nothing may escape from
            // here.
            try {
                janela->ReabreNotas();
            } catch (...) {
                // The run's own error, if any, is the one the user needs to see.
            }
        }
    } reconsulta{this};
    // Each invoice passes the homologation check on its own; the titles of one that fails are
    // left out after the check's warning, the others print.
    QHash<qint64, bool> homologada;
    for (const LinhaBoleto& linha : linhas) {
        const qint64 nota = db::ValueAsLargeInt(linha.Valor(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")));
        auto it = homologada.constFind(nota);
        // The answer is kept per invoice, so titles of invoices 10, 10 and 11 cause two checks,
        // and a refused invoice warns only once.
        if (it == homologada.constEnd())
            it = homologada.insert(nota, VerificaHomologacaoBoletoNota(double(nota)));
        if (*it)
            ImprimeTituloLaser(linha);
    }
}

// Prints one title. The agency, company settings, our-number and range check all come before the
// slip is filled, because filling it reads the results of the first three. The members set on the
// way keep this title's values until the next call.
void TF_Nota_Faturada_Detalhe_Impressao::ImprimeTituloLaser(const LinhaBoleto& linha)
{
    Seq_Titulo = linha.Valor(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    Codigo_Banco = linha.Valor(QStringLiteral("CODIGO_BANCO"));
    Banco_Correspondente = linha.Valor(QStringLiteral("BANCO_CORRESPONDENTE"));
    conta_correspondente = linha.Valor(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    const QVariant contaDefault = linha.Valor(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"));

    Q_AgenciaBoleto->Close();
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value = contaDefault;
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value = conta_correspondente;
    Q_AgenciaBoleto->Open();
    const LinhaBoleto agencia = LinhaBoleto::DaQuery(*Q_AgenciaBoleto);
    const QVariant empresa = linha.Valor(QStringLiteral("CODIGO_EMPRESA"));
    Reabre(*Q_Parametros, QStringLiteral("codigo_empresa"), empresa);
    Reabre(*Q_ParametrosFinanceiro, QStringLiteral("CODIGO_EMPRESA"), empresa);
    // Goes by the title's local company, while the two parameter queries above go by its
    // CODIGO_EMPRESA; the two can differ.
    Reabre(*Q_DadosCedente, QStringLiteral("EMPRESA"), linha.Valor(QStringLiteral("EMPRESA_LOCAL")));

    NumeroBoletoTitulo = NossoNumeroTitulo(Seq_Titulo);

    // Bank and account switch together: a title of bank 453 with correspondent 320 and
    // correspondent account 77 is checked against the range of bank 320, account 77. The
    // correspondent bank alone decides the switch.
    const bool temCorrespondente = !Nulo(Banco_Correspondente);
    banco_NN = db::ValueAsFloat(temCorrespondente ? Banco_Correspondente : Codigo_Banco);
    sequencial_conta = db::ValueAsFloat(temCorrespondente ? conta_correspondente : contaDefault);
    AcabouFaixaNN(temCorrespondente ? Banco_Correspondente : Codigo_Banco,
                  temCorrespondente ? conta_correspondente : contaDefault);

    const ContextoBoleto contexto = Contexto();
    if (linha.Inteiro(QStringLiteral("UTILIZA_COBREBEMX")) == 1) {
        // The COM engine reads the observation of the correspondent bank, or the title's, for the
        // title's own account.
        const QString nossoNumero = db::ValueAsLargeInt(Codigo_Banco) == 104 ? NumeroBoletoTitulo.mid(1)
                                                                               : NumeroBoletoTitulo;
        // A null text becomes a null value here, since PreencheBoletoNota treats even an empty
        // string as an observation.
        const QString obs = ObservacaoBanco(temCorrespondente ? Banco_Correspondente : Codigo_Banco, contaDefault);
        const QVariant observacao = obs.isNull() ? QVariant() : QVariant(obs);
        // Built before the slip is filled, so a missing image path stops the title while the slip
        // is still untouched.
        const DadosCobreBemX d = DadosCobreBemXNota(linha, agencia, contexto, observacao, nossoNumero);
        PreencheBoletoNota(*gbBoleto, linha, agencia, contexto, observacao, nossoNumero);
        // Must follow PreencheBoletoNota, whose reset would wipe out the engine's values.
        AplicaCobreBemX(*gbBoleto, d);
    } else {
        // Our slip reads bank 320's observation for a title collected through it, else the
        // title's bank's, for the account the range was checked on.
        const bool correspondente320 = linha.Texto(QStringLiteral("BANCO_CORRESPONDENTE")) == QLatin1String("320");
        const QString obs =
            ObservacaoBanco(correspondente320 ? QVariant(320) : Codigo_Banco, sequencial_conta);
        PreencheBoletoNota(*gbBoleto, linha, agencia, contexto, obs.isNull() ? QVariant() : QVariant(obs),
                           NumeroBoletoTitulo);
    }
    // Both roads end in the same print call; they differ only in how the slip was filled.
    gbBoleto->Imprimir();
}
