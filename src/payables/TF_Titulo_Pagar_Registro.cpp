// The record of a payable title: the defaults of a new title, the checks before it is saved, the
// origin choices after an edit or a save, and the checks before it is deleted. They run in the
// events of the list's Q_TituloPagar, whichever window started the change.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/VerificacoesCadastro.h"
#include "payables/RegrasTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QRadioButton>
#include <memory>

namespace {

// Shows the message, then leaves the calling event with platform::Abort. Since it never returns,
// code after a call can rely on the check having passed, and anything the user should see
// beforehand, such as a moved focus, must come before the call.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// Callers turn the result into a number with toInt(), so a setting that is null or not numeric
// counts as 0, which they treat as switched off.
QVariant valorConfig(const char* coluna)
{
    return BuscaValorConfig(QLatin1String(coluna));
}

// Accepts a null control. A control that cannot take the focus at the moment is passed over, so
// the message that follows still appears.
void focaSePuder(ui::ControlBase* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

// The origin choices of the detail window, in the order of its option group.
enum Origem { NotasEntrada, Contratos, Adiantamento, OutrasDespesas, Previsoes, Academico, Conversao, Folha };

// The option is a position in the group and must match the order of Origem. A position without a
// button is skipped.
void habilitaOpcao(ui::DBRadioGroup* grupo, int opcao, bool habilita)
{
    if (QRadioButton* b = grupo->Buttons(opcao))
        b->setEnabled(habilita);
}

} // namespace

// --- A: a new title ------------------------------------------------------------------------------

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert()
{
    // Runs once the new record exists, so the user sees every default and can change it.
    // Q_TituloPagarBeforePost later recomputes some of these fields, among them the species key
    // and the discount type.
    db::Query& t = *Q_TituloPagar;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    auto razaoSocial = [](const QVariant& empresa) {
        return BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                          QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    };
    // 1
    campo("SEQUENCIAL_TITULO_PAGAR")->Value = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_PAGAR"));
    // Kept in a member, so the key of the title just inserted can still be found after this event
    // ends.
    m_chaveInserida = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // 2: the company chosen in the list, "<Todas>" taking the session's
    QVariant empresa = Q_Empresa->Active() && !Q_Empresa->IsEmpty()
                           ? Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()
                           : QVariant();
    // Null covers a company list that is closed or empty, and 0 is the entry for all companies. A
    // title must belong to one company, so both cases take the session's.
    if (empresa.isNull() || empresa.toDouble() == 0)
        empresa = RetornaEmpresa();
    campo("CODIGO_EMPRESA")->Value = empresa;
    campo("RAZAO_SOCIAL_EMPRESA")->Value = razaoSocial(empresa);
    // 3: the local company follows the session's company, not the title's
    QVariant local = BuscaCampo(QStringLiteral("TARVO_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                QStringLiteral("CODIGO_EMPRESA"), QString(), RetornaEmpresa());
    // A company without a configured local company collects at itself: if session company 3 has no
    // parameter, the local company is 3, even when the title was created for company 5.
    if (local.isNull())
        local = RetornaEmpresa();
    campo("CODIGO_EMPRESA_LOCAL")->Value = local;
    campo("RAZAO_SOCIAL_LOCAL")->Value = razaoSocial(local);
    // 4, 5
    campo("CODIGO_USUARIO")->Value = RetornaCodigoUsuario();
    campo("USUARIO_CRIACAO")->Value = RetornaUsuario();
    // habilitarDataEmissao looks for an origin starting with "D", so a title that keeps this
    // default is subject to the issue date window when it is saved.
    campo("ORIGEM")->Value = QStringLiteral("D");
    // The same value that Q_TituloPagarBeforePost puts back when the field has been emptied.
    // Change the two together.
    campo("MODALIDADE_PAGAMENTO")->Value = QStringLiteral("00");
    // 6
    for (const char* nome : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                             "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                             "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        campo(nome)->Value = 0;
    // 7
    campo("TIPO_DESCONTO")->Value = QStringLiteral("P");
    // This is the field that decides on saving: AjustaTipoDesconto derives TIPO_DESCONTO from it.
    // Setting only the "P" above would turn the discount into an amount ("V") at the first save.
    campo("DESC_TIPO_DESCONTO")->Value = QStringLiteral("%");
    // 8: the first species the user may issue, "DUP" first, then "TIT"
    auto especie = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO
  FROM TARVO_FIN.ESPECIE_TITULO E
  JOIN TARVO_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO
 WHERE U.USUARIO = :USUARIO
 ORDER BY DECODE(E.CODIGO_ESPECIE, 'DUP', 1, 'TIT', 2, 3), E.SEQUENCIAL_ESPECIE_TITULO)"),
                            {{QStringLiteral("USUARIO"), RetornaUsuario().trimmed().toUpper()}});
    // Only the first row is used. For a user allowed "TIT" and some other species, DECODE ranks
    // them 2 and 3, so "TIT" is chosen whatever its key. A user with no species gets key 0 and
    // empty texts, and the save checks the permission again.
    campo("SEQUENCIAL_ESPECIE_TITULO")->Value = especie->IsEmpty() ? QVariant(0) : especie->Fields(0)->Value();
    campo("CODIGO_ESPECIE")->Value = especie->IsEmpty() ? QVariant() : especie->Fields(1)->Value();
    campo("DESCRICAO_ESPECIE_TITULO")->Value = especie->IsEmpty() ? QVariant() : especie->Fields(2)->Value();
    // 9: the currency of the title's company
    const QVariant indice = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                       QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    // Taken from the company chosen in step 2, not from the local company. Without a currency the
    // description stays null and the second lookup is not made.
    campo("CODIGO_INDICE")->Value = indice;
    campo("DESCRICAO_INDICE")->Value =
        indice.isNull() ? QVariant()
                        : BuscaCampo(QStringLiteral("TARVO_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_INDICE"), QString(), indice);
    // These amounts are shown with the same format as the title's value, so a change to VALOR's
    // format carries over to them at the next insert.
    for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        campo(nome)->DisplayFormat = campo("VALOR")->DisplayFormat;
    // 10
    campo("DATA_EMISSAO")->AsDateTime = QDateTime(QDate::currentDate(), QTime());
}

// --- B: before a title is saved ------------------------------------------------------------------

void TF_Titulo_Pagar::Q_TituloPagarBeforePost()
{
    // Checks and assignments alternate, and their order matters: later steps read fields that
    // earlier ones fill, such as the species key (3), the rebate (9) and the discount type (13). A
    // refusal leaves by exception, and the values assigned up to that point are not put back here.
    db::Query& t = *Q_TituloPagar;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    // Null when the detail window does not exist, since a save can start elsewhere. Each use below
    // is guarded, and without the window the due date limit of step 6 is not checked.
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    // For a new title this is the number drawn from the sequence in Q_TituloPagarAfterInsert, so
    // it is already known before the row is stored.
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // 1
    if (campo("MODALIDADE_PAGAMENTO")->IsNull())
        campo("MODALIDADE_PAGAMENTO")->Value = QStringLiteral("00");
    // 2
    if (campo("RAZAO_SOCIAL_FORNECEDOR")->IsNull())
        recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError);
    // 3
    campo("SEQUENCIAL_ESPECIE_TITULO")->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                   QStringLiteral("CODIGO_ESPECIE"), QString(), campo("CODIGO_ESPECIE")->Value());
    // 4
    campo("FAVORECIDO")->Value =
        ConsultaComParametros(QStringLiteral("SELECT SUBSTR(TARVO_FIN.DESCRICAO_TITULO(:SEQUENCIAL_TITULO_PAGAR),0,40) FROM DUAL"),
                 {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}})
            ->Fields(0)
            ->Value();
    // 5: a document that is no whole number names no enrolment of the company either
    if (campo("ORIGEM")->AsString() == QLatin1String("C")) {
        // Set by toLongLong only when the whole text is a number: " 1050 " is trimmed and gives
        // 1050, while "1050A" or an empty document leaves it false.
        bool inteiro = false;
        const qlonglong matricula = campo("DOCUMENTO")->AsString().trimmed().toLongLong(&inteiro);
        // The && skips the query when the document is not a number. An enrolment of the right
        // company but without a contracting person also finds no row and is refused.
        const bool daEmpresa =
            inteiro && !ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ M.ID_PESSOA_CONTRATANTE
  FROM TARVO_ACAD.MATRICULA M
  JOIN TARVO_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE
  JOIN TARVO_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO
 WHERE M.ID_MATRICULA = :ID_MATRICULA AND C.Codigo_Empresa = :codigo_empresa
   AND M.ID_PESSOA_CONTRATANTE IS NOT NULL)"),
                                         {{QStringLiteral("ID_MATRICULA"), matricula},
                                          {QStringLiteral("codigo_empresa"), campo("CODIGO_EMPRESA")->Value()}})
                             ->IsEmpty();
        if (!daEmpresa)
            recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), ui::mtError);
    }
    // 6: only titles whose cost is distributed
    if (detalhe && detalhe->Q_Custo_Titulo_Pagar->Active() && !detalhe->Q_Custo_Titulo_Pagar->IsEmpty()) {
        // Both dates are truncated so that times of day do not count. Issued on 1 March and due on
        // 31 March gives 30 days: a limit of 30 accepts it, a limit of 29 refuses it. The limit
        // comes from the parameters of the local company, not the title's.
        auto prazo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ dias_vencimento_futuro_pagar,
       (trunc(:data_vencimento) - trunc(:data_emissao)) dias
  FROM TARVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa_local)"),
                              {{QStringLiteral("data_vencimento"), campo("DATA_VENCIMENTO")->Value()},
                               {QStringLiteral("data_emissao"), campo("DATA_EMISSAO")->Value()},
                               {QStringLiteral("codigo_empresa_local"), campo("CODIGO_EMPRESA_LOCAL")->Value()}});
        if (!prazo->IsEmpty()) {
            const int limite = prazo->Fields(0)->AsInteger;
            // A limit of 0 or less means no limit. The difference is null when either date is
            // missing; that passes here, and a missing due date is refused near the end of this
            // method.
            if (limite > 0 && !prazo->Fields(1)->IsNull() && prazo->Fields(1)->AsFloat > limite)
                recusa(QStringLiteral("Data vencimento maior que %1 dias!").arg(limite), ui::mtInformation);
        }
    }
    // 7
    auto fornecedor = ConsultaComParametros(QStringLiteral("SELECT SITUACAO, ID_ENTIDADE FROM TARVO_MAT.FORNECEDOR "
                                              "WHERE CODIGO_FORNECEDOR = :codigo_fornecedor"),
                               {{QStringLiteral("codigo_fornecedor"), campo("CODIGO_FORNECEDOR")->Value()}});
    if (!fornecedor->IsEmpty()) {
        if (fornecedor->Fields(0)->AsString() == QLatin1String("I"))
            recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), ui::mtError);
        // A supplier can be active in its own table while its entity is inactive, so both are
        // checked. A supplier not linked to an entity is judged by SITUACAO alone.
        if (!fornecedor->Fields(1)->IsNull() && EntidadeAtiva(fornecedor->Fields(1)->AsFloat) == 0)
            recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro "
                                  "de Entidades! "),
                   ui::mtError);
    }
    // 8: a contract title without an exchange contract needs a contract of its supplier
    if (campo("ORIGEM")->AsString() == QLatin1String("T") && campo("CONTRATO_CAMBIO")->AsInteger == 0 &&
        campo("ID_CONTRATO_CAMBIO")->AsFloat == 0) {
        // Tested before the query so that a missing contract gets its own message rather than the
        // one about a contract of another supplier.
        if (campo("ID_CONTRATO")->AsFloat == 0)
            recusa(QStringLiteral("É necessário informar o contrato !"), ui::mtWarning);
        // A contract with no supplier of its own is accepted for any supplier, but its type must
        // still be one of the three listed.
        if (ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ 1
  FROM TARVO_FIN.CONTRATO C
  JOIN TARVO_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO
 WHERE C.ID_CONTRATO = :ID_CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG')
   AND (C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR OR C.CODIGO_FORNECEDOR IS NULL))"),
                     {{QStringLiteral("ID_CONTRATO"), campo("ID_CONTRATO")->Value()},
                      {QStringLiteral("CODIGO_FORNECEDOR"), campo("CODIGO_FORNECEDOR")->Value()}})
                ->IsEmpty())
            recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::mtWarning);
    }
    // 9: the rebate is what the title's rebating occurrences add up to
    Q_Ocorrencias->Close();
    // The query is closed first and reopened, so the sum covers the occurrences of the title being
    // saved and not those of a title read before.
    Q_Ocorrencias->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
    Q_Ocorrencias->Open();
    double abatimento = 0;
    // NumeroComplemento yields nothing for a text without a usable number, and that occurrence is
    // left out of the sum. Amounts of 10 and 5.5 beside such a text give 15.5.
    for (Q_Ocorrencias->First(); !Q_Ocorrencias->Eof(); Q_Ocorrencias->Next())
        if (const auto numero = NumeroComplemento(Q_Ocorrencias->Fields(0)->AsString()))
            abatimento += *numero;
    Q_Ocorrencias->Close();
    // The sum replaces whatever the field held, so a title without rebating occurrences ends up
    // with 0. Writing only on a difference avoids touching a field that is already right.
    if (campo("ABATIMENTO")->AsFloat != abatimento)
        campo("ABATIMENTO")->Value = abatimento;
    // 10
    auto permitida = [](const QVariant& empresa) {
        // Only the company is passed. Any restriction by user has to come from EMPRESAS_PERMITIDAS
        // itself.
        return !ConsultaComParametros(QStringLiteral("SELECT 1 FROM TARVO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         {{QStringLiteral("CODIGO_EMPRESA"), empresa}})
                    ->IsEmpty();
    };
    if (!permitida(campo("CODIGO_EMPRESA")->Value()))
        recusa(QStringLiteral("Empresa não permitida para este usuário! "), ui::mtError);
    if (!permitida(campo("CODIGO_EMPRESA_LOCAL")->Value()))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), ui::mtError);
    // 11
    if (campo("DESCONTO")->AsFloat != 0 && campo("DATA_DESCONTO")->IsNull()) {
        // The focus has to move before recusa, because nothing after that call runs.
        if (detalhe)
            focaSePuder(detalhe->DBDateEdit4);
        recusa(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do "
                              "Desconto. Por favor, verifique!"),
               ui::mtError);
    }
    // 12
    if (ConsultaComParametros(QStringLiteral("SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU "
                                "WHERE EU.ID_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO"),
                 {{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), campo("SEQUENCIAL_ESPECIE_TITULO")->Value()},
                  {QStringLiteral("USUARIO"), RetornaUsuario().trimmed().toUpper()}})
            ->IsEmpty()) {
        // The permission is tested on the key that step 3 looked up from the typed code. The user
        // name is trimmed and upper-cased exactly as in Q_TituloPagarAfterInsert, so both find the
        // same species.
        if (detalhe)
            focaSePuder(detalhe->DBEdit15);
        recusa(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), ui::mtError);
    }
    // 13
    AjustaTipoDesconto();
    // 14
    if (habilitarDataEmissao(t) && !ValidaDataEmissao(t))
        throw platform::Abort();
    // 15: the payee's account among the supplier's accounts
    if (campo("CODIGO_FAVORECIDO")->AsFloat <= 0) {
        // An account belongs to a pair of supplier and payee, so without a payee it must not
        // remain from an earlier choice.
        campo("ID_CONTA_CORRENTE_ENTIDADE")->Clear();
    } else {
        // Looks for an account held under the supplier's entity in favour of the payee's entity.
        // The account is worked out again on each save. If several match, the lowest key wins: of
        // 12 and 7, the title gets 7.
        auto conta = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ CCE.ID_CONTA_CORRENTE_ENTIDADE
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE CCE
  JOIN TARVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE
  JOIN TARVO_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO
 WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND FV.CODIGO_FORNECEDOR = :CODIGO_FAVORECIDO
 ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE)"),
                              {{QStringLiteral("CODIGO_FORNECEDOR"), campo("CODIGO_FORNECEDOR")->Value()},
                               {QStringLiteral("CODIGO_FAVORECIDO"), campo("CODIGO_FAVORECIDO")->Value()}});
        if (conta->IsEmpty())
            campo("ID_CONTA_CORRENTE_ENTIDADE")->Clear();
        else
            campo("ID_CONTA_CORRENTE_ENTIDADE")->Value = conta->Fields(0)->Value();
    }
    // 16: an approved title keeps its payee
    db::Field* favorecido = campo("CODIGO_FAVORECIDO");
    // The comparisons in memory come first, so the query runs only for an edited title whose payee
    // really changed. The approval is read from the table because the record on screen may be
    // older than an approval given meanwhile.
    if (t.State() == db::DataSetState::Edit && favorecido->AsFloat > 0 &&
        favorecido->Value() != favorecido->OldValue() &&
        BuscaCampo(QStringLiteral("TARVO_FIN.TITULO_PAGAR"), QStringLiteral("SITUACAO_APROVACAO"),
                   QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(), chave)
                .toString() == QLatin1String("A"))
        recusa(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
                              "desfaça o processo de aprovação!"),
               ui::mtError);
    // A title is always due somewhere and worth something: the columns the payments read.
    if (campo("DATA_VENCIMENTO")->IsNull())
        recusa(QStringLiteral("Informe a data de vencimento do título!"), ui::mtError);
    // Must precede the comparisons below, which take the value as the upper limit of the discount
    // and the rebate.
    if (campo("VALOR")->AsFloat <= 0)
        recusa(QStringLiteral("Informe o valor do título!"), ui::mtError);
    // Neither a discount nor a rebate takes more than the title is worth.
    const double valor = campo("VALOR")->AsFloat;
    const double desconto = campo("DESCONTO")->AsFloat;
    // Reliable only after AjustaTipoDesconto in step 13, which has just brought the type in line
    // with the description the user sees.
    const bool percentual = campo("TIPO_DESCONTO")->AsString() == QLatin1String("P");
    // The limit depends on the type. For a title worth 80, a discount of 90 passes as a percentage
    // but is refused as an amount. The limits themselves, 100 percent or the full value, are
    // accepted.
    if (percentual ? desconto > 100 : desconto > valor) {
        if (detalhe)
            focaSePuder(detalhe->DBEditDesconto);
        recusa(percentual ? QStringLiteral("O campo Desconto % aceita valores de 0,00 a 100,00.")
                          : QStringLiteral("O campo Desconto não pode ser maior que o valor do título!"),
               ui::mtError);
    }
    // Compares the total computed in step 9, so the way to correct it is through the title's
    // occurrences. A rebate equal to the value is accepted.
    if (campo("ABATIMENTO")->AsFloat > valor)
        recusa(QStringLiteral("O campo Abatimento não pode ser maior que o valor do título!"), ui::mtError);
}

// Tells whether the issue date of this title must be checked: only while it is being inserted,
// only for an origin starting with "D", and only when a number of days is configured. The
// parameter comes last, so it is not looked up for other titles.
bool TF_Titulo_Pagar::habilitarDataEmissao(db::Query& DataSet)
{
    return DataSet.State() == db::DataSetState::Insert &&
           DataSet.FieldByName(QStringLiteral("Origem"))->AsString().startsWith(QLatin1Char('D')) &&
           DiasEmissaoTituloAvulso() > 0;
}

// Read from the accounting parameters by name. A value that is absent or not numeric becomes 0,
// which makes habilitarDataEmissao skip the date check. The number must fit in 16 bits.
qint16 TF_Titulo_Pagar::DiasEmissaoTituloAvulso()
{
    return qint16(BuscaCampo(QStringLiteral("TARVO_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"),
                             QStringLiteral("NOME"), QString(), QStringLiteral("p$dias_emissao_titulo_avulso"))
                      .toInt());
}

// Returns false after showing the allowed range itself, which is why the caller raises Abort
// directly: going through recusa would show a second message.
bool TF_Titulo_Pagar::ValidaDataEmissao(db::Query& DataSet)
{
    // The server's day: a workstation's clock set back would open the window.
    const JanelaEmissao janela = JanelaEmissaoTitulo(RetornaDataHoraServidor().date(), DiasEmissaoTituloAvulso());
    const QDate emissao = DataSet.FieldByName(QStringLiteral("data_emissao"))->AsDateTime().date();
    if (janela.Permite(emissao)) {
        // An accepted date is locked in the detail window. Without that window there is no control
        // to lock, and the date is accepted all the same.
        if (F_Titulo_Pagar_Detalhe) {
            ui::DBDateEdit* edit = F_Titulo_Pagar_Detalhe->DBDateEdit1;
            AjustaControleEdicaoBool(edit, false);
            edit->SetEnabled(false);
        }
        return true;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    ui::MessageBox(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                       janela.inicio.toString(formato) + QStringLiteral(" e ") + janela.fim.toString(formato),
                   QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

// The description on screen is the source and the stored code follows it: "%" gives "P", and
// anything else, an empty text included, gives "V". It must run before the discount is compared
// with its limit.
void TF_Titulo_Pagar::AjustaTipoDesconto()
{
    db::Query& t = *Q_TituloPagar;
    t.FieldByName(QStringLiteral("TIPO_DESCONTO"))->Value =
        t.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO"))->AsString() == QLatin1String("%") ? QStringLiteral("P")
                                                                                               : QStringLiteral("V");
}

// --- D, E: after an edit begins and after a save -------------------------------------------------

void TF_Titulo_Pagar::Q_TituloPagarAfterEdit()
{
    db::Query& t = *Q_TituloPagar;
    // 1
    t.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->DisplayFormat = QStringLiteral("##,###,##0.00");
    // 2
    OpcoesOrigem();
    // 3: the approval and the due date as stored now
    auto gravado = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/ situacao_aprovacao,
       DECODE(situacao_aprovacao, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,
       DATA_VENCIMENTO
  FROM TARVO_FIN.titulo_pagar WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar)"),
                            {{QStringLiteral("sequencial_titulo_pagar"),
                              t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    // The title has no stored row, so there is nothing to refresh and the fields keep their
    // values.
    if (gravado->IsEmpty())
        return;
    // Only what differs: a title merely opened must not count as changed.
    const char* const copiados[] = {"SITUACAO_APROVACAO", "SITUACAO", "DATA_VENCIMENTO"};
    // Fields are paired with the query's columns by position, so the names in copiados must stay
    // in the order of the SELECT.
    for (int i = 0; i < 3; ++i) {
        db::Field* campo = t.FieldByName(QLatin1String(copiados[i]));
        if (gravado->Fields(i)->Value() != campo->Value())
            campo->Value = gravado->Fields(i)->Value();
    }
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost()
{
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    // Everything below concerns the detail window, its cost distribution included, so a save made
    // without that window ends here.
    if (!detalhe)
        return;
    // 1: still inside the save's unit of work
    detalhe->GeraCustoTituloPagar();
    // 2
    if (valorConfig("UTILIZA_REPLICACAO_DADOS").toInt() == 1 &&
        !Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull()) {
        // With data replication in use, the company of a saved title is fixed. Both ways of
        // changing it are closed: typing in the field and choosing through the button.
        AjustaControleEdicaoBool(detalhe->DBEdit20, false);
        detalhe->b_Empresa->SetEnabled(false);
    }
    // 3
    OpcoesOrigem();
}

void TF_Titulo_Pagar::OpcoesOrigem()
{
    // Called after an edit begins and again after a save, because the origin may differ by then.
    // It only affects the detail window and does nothing without it.
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    if (!detalhe)
        return;
    ui::DBRadioGroup* grupo = detalhe->RG_Origem;
    if (Q_TituloPagar->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("O")) {
        grupo->SetEnabled(false);
    } else {
        // Without the school module "Acadêmico" and "Conversão" go; with it, "Conversão" and
        // "Folha Pagamento".
        const bool academico = valorConfig("UTILIZA_ACADEMICO").toInt() == 1;
        // "Conversão" is switched off either way, by this line or the next. With the module the
        // pair is Conversao and Folha; without it, Academico and Conversao.
        habilitaOpcao(grupo, academico ? Conversao : Academico, false);
        habilitaOpcao(grupo, academico ? Folha : Conversao, false);
    }
    // Unlike the options above, this one is set in both directions, following the detail window's
    // own flag.
    habilitaOpcao(grupo, Adiantamento, detalhe->AdiantamentoFornecedorDetalhe);
    // Comes last, so whatever it decides about the options prevails over the settings made above.
    detalhe->desabilita_origem_avulso();
}

// --- F: before a title is deleted ----------------------------------------------------------------

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete()
{
    db::Query& t = *Q_TituloPagar;
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // 1: in the shown list, titles of the other windows are deleted there
    const QString origem = t.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // The origin of the list decides first. With v_origem "O" titles of every origin go on to the
    // next checks; in any other list a title of origin "T" is refused and one of origin "D" goes
    // on.
    if (v_origem != QLatin1String("O") &&
        QStringList{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("O")}.contains(origem))
        recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                              "Adiantamentos e Conversão por suas respectivas Telas!"),
               ui::mtInformation);
    // 2
    if (valorConfig("APROVACAO_PAGAMENTO").toInt() == 1) {
        // Sums without a GROUP BY return exactly one row even when the title has no approvals, so
        // the fields can be read without testing for an empty result.
        auto aprovacoes = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4043*/
       SUM(DECODE(TIPO, 'A', 1, 0)) APROVADO, SUM(DECODE(TIPO, 'V', 1, 0)) VISTADO, SUM(DECODE(TIPO, 'R', 1, 0)) REPROVADO
  FROM TARVO_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)"),
                                   {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}});
        // The counts are tested in order and the first one found gives the message: a title with
        // one "V" and one "A" is reported as approved.
        if (aprovacoes->Fields(0)->AsInteger > 0)
            recusa(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"), ui::mtInformation);
        if (aprovacoes->Fields(1)->AsInteger > 0)
            recusa(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"), ui::mtInformation);
        if (aprovacoes->Fields(2)->AsInteger > 0)
            recusa(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"), ui::mtInformation);
    }
    // A written-off title stays, whichever window deletes it (as stored, not as shown).
    auto baixa = ConsultaComParametros(QStringLiteral("SELECT /*PRG #4043*/ NUMERO_TITULO, DATA_BAIXA FROM TARVO_FIN.TITULO_PAGAR "
                                         "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND DATA_BAIXA IS NOT NULL"),
                          {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}});
    // A row comes back only when DATA_BAIXA is filled, so the message always has a date to show.
    // This check does not depend on the approval setting.
    if (!baixa->IsEmpty())
        recusa(MensagemTituloBaixado(baixa->Fields(0)->AsString(), chave.toLongLong(),
                                     baixa->Fields(1)->AsDateTime().date()),
               ui::mtInformation);
}
