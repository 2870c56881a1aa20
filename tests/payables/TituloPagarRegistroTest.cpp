// The record of a payable title: the defaults of a new title, the checks before a save in their
// order with their texts and box kinds, the columns as the window writes them, and the checks
// of the issue-date window and of an approved title's payee.
#include "TituloPagarFixture.h"

#include "framework/RotinasBanco.h"
#include "payables/RegrasValorTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "support/RegiaoDeTeste.h"

#include <functional>

namespace {

// Gives each test here the base fixture's data plus two small chains: course, series and
// enrolment, and contract type and contract. The rows differ in company, supplier or type, so a
// test picks a good or a bad reference by number alone, such as enrolment 76 for company 1 or 77
// for company 2.
class TituloPagarRegistro : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the inserts below go through the database object it
        // provides.
        TituloPagarFixture::SetUp();
        // Parents come before children. An enrolment has no company of its own: 77 leads to series
        // 12, then course 2, then company 2. Contract 63 has no supplier at all, besides being of
        // type 'LO'.
        const char* const linhas[] = {
            // Enrolment 76 is of a course of company 1, 77 of company 2.
            "INSERT INTO TARVO_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, 'Técnico em Agropecuária')",
            "INSERT INTO TARVO_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 2, 'Zootecnia')",
            "INSERT INTO TARVO_ACAD.SERIE (ID_SERIE, ID_CURSO) VALUES (11, 1)",
            "INSERT INTO TARVO_ACAD.SERIE (ID_SERIE, ID_CURSO) VALUES (12, 2)",
            "INSERT INTO TARVO_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ID_PESSOA_CONTRATANTE) VALUES (76, 11, 900)",
            "INSERT INTO TARVO_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ID_PESSOA_CONTRATANTE) VALUES (77, 12, 901)",
            // Contract 61 is of supplier 501, 62 of another supplier, 63 of a type that takes no titles.
            "INSERT INTO TARVO_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO) VALUES (1, 'Fornecimento', 'FO')",
            "INSERT INTO TARVO_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO) VALUES (2, 'Locação', 'LO')",
            "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (61, 1, 501)",
            "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (62, 1, 505)",
            "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (63, 2, NULL)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
    }

    // QVariantMap iterates by key, so fields are written in alphabetical order whatever order the
    // caller lists them in: CODIGO_FAVORECIDO goes before NUMERO_TITULO, and DESCONTO before
    // DESC_TIPO_DESCONTO. A field that refuses its value throws out of here and leaves the later
    // ones unset.
    static void Define(db::Query& t, const QVariantMap& valores)
    {
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            t.FieldByName(it.key())->Value = it.value();
    }
};

} // namespace

TEST_F(TituloPagarRegistro, NewTitleTakesTheDefaults)
{
    // Company 1 gets company 2 as its local company. With two different companies the test can
    // tell the two pairs of columns apart.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL_TIT_PAGAR) VALUES (1, 1, 2)"));
    db::Query& t = Lista().InsereTitulo();
    auto texto = [&t](const char* c) { return t.FieldByName(QLatin1String(c))->AsString(); };
    // The key is already there before any save. Other tests rely on this to attach occurrence and
    // cost rows to a title that is still being inserted.
    EXPECT_GT(t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger, 0);
    EXPECT_EQ(texto("CODIGO_EMPRESA") + u'/' + texto("RAZAO_SOCIAL_EMPRESA"), QStringLiteral("1/Frigorífico Teste"));
    EXPECT_EQ(texto("CODIGO_EMPRESA_LOCAL") + u'/' + texto("RAZAO_SOCIAL_LOCAL"), QStringLiteral("2/Filial Exportação"));
    EXPECT_EQ(texto("USUARIO_CRIACAO"), QStringLiteral("TARVO_APP"));
    // Four columns read as one text: origin "D", payment mode "00", discount type "P" and its
    // shown form "%".
    EXPECT_EQ(texto("ORIGEM") + texto("MODALIDADE_PAGAMENTO") + texto("TIPO_DESCONTO") + texto("DESC_TIPO_DESCONTO"),
              QStringLiteral("D00P%"));
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        EXPECT_EQ(t.FieldByName(QLatin1String(c))->Value(), QVariant(0)) << c;
    EXPECT_EQ(texto("CODIGO_INDICE") + u'/' + texto("DESCRICAO_INDICE"), QStringLiteral("1/Real"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("MULTA"))->DisplayFormat, t.FieldByName(QStringLiteral("VALOR"))->DisplayFormat);
    // A QDateTime built from a valid date and an empty QTime is at midnight, so this also proves
    // that the default issue date carries no time of day.
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime(), QDateTime(QDate::currentDate(), QTime()));
}

TEST_F(TituloPagarRegistro, SpeciesPrefersDupThenTitThenAnyTheUserMayUse)
{
    // The numbers stand for species: 1 is DUP, 2 is TIT, 3 is NP. They are inserted highest first,
    // so "3,2,1" giving DUP shows that the choice does not follow the order in which the rights
    // were stored.
    const struct
    {
        const char* permitidas;
        const char* esperada; // "" none
    } casos[] = {
        {"3,2,1", "DUP"}, {"3,2", "TIT"}, {"3", "NP"}, {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.permitidas);
        // Drops the rights left by the fixture or the previous case, so that only those of this
        // case count.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.ESPECIE_TITULO_USUARIO"));
        // SkipEmptyParts makes the empty list yield no rows. Without it "" would split into one
        // empty part, whose toInt() is 0, and a right to species 0 would be stored.
        for (const QString& e : QString::fromLatin1(c.permitidas).split(u',', Qt::SkipEmptyParts))
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESPECIE_TITULO_USUARIO (USUARIO, ID_ESPECIE_TITULO) "
                                   "VALUES ('TARVO_APP', :E)"),
                    {{QStringLiteral("E"), e.toInt()}});
        // The new title comes after the rights are stored, because its species is chosen while the
        // defaults are filled in.
        db::Query& t = Novo();
        EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString(), QString::fromLatin1(c.esperada));
        if (!*c.esperada) {
            // With no permitted species the key is 0 rather than null, and the save is what turns
            // the title away.
            EXPECT_EQ(t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value(), QVariant(0));
            EXPECT_TRUE(Recusado(t)) << "no species, no title";
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        }
        t.Cancel();
    }
}

TEST_F(TituloPagarRegistro, CompanyComesFromTheListOrTheSessionAndTheLocalOneFromTheSession)
{
    // The session is moved to company 2 before the list is opened. Company 2's parameters name
    // company 1 as the local one, so the session's company and its local company differ.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL_TIT_PAGAR) VALUES (1, 2, 1)"));
    TF_Titulo_Pagar& lista = Lista();
    lista.Show(); // "<Todas>"
    // Choice 0 is all companies: the title takes the session's company 2, local company 1 and
    // index 2. Choice 1 gives company 1 and index 1, which shows that the index follows the
    // title's company, while the local company is still the one set for the session's company.
    const struct
    {
        int escolhida;
        const char* empresaLocalIndice;
    } casos[] = {{0, "2/1/2"}, {1, "1/1/1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolhida);
        // A failed search would leave another company selected and make the case meaningless, so
        // it ends the test.
        ASSERT_TRUE(lista.Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), c.escolhida));
        lista.Q_TituloPagar->Insert();
        auto texto = [&lista](const char* f) { return lista.Q_TituloPagar->FieldByName(QLatin1String(f))->AsString(); };
        EXPECT_EQ(texto("CODIGO_EMPRESA") + u'/' + texto("CODIGO_EMPRESA_LOCAL") + u'/' + texto("CODIGO_INDICE"),
                  QString::fromLatin1(c.empresaLocalIndice));
        lista.Q_TituloPagar->Cancel();
    }
}

TEST_F(TituloPagarRegistro, ChecksBeforeSavingRefuseInOrderWithTheirTextAndBoxKind)
{
    using Preparo = std::function<void(db::Query&)>;
    // Turns a set of values into a preparation step. The map is captured by value because the step
    // is kept in the table and runs long after the argument is gone.
    auto valores = [](const QVariantMap& v) -> Preparo { return [v](db::Query& t) { Define(t, v); }; };
    const QString inativo = QStringLiteral("ATENÇÃO: Este fornecedor está inativo !");
    const QString matricula = QStringLiteral("A matrícula informada não pertence a mesma empresa do título!");
    const QString contrato = QStringLiteral("Este contrato não pertence a este fornecedor !");
    // Each case starts from a fresh title that could be saved and spoils it. "The earlier check
    // first" spoils two things, supplier 502 and a value of 0, and expects only the supplier's
    // message, which fixes the order of those two checks.
    const struct
    {
        const char* caso;
        Preparo preparo;
        QString mensagem;
        ui::MsgDlgType tipo;
    } casos[] = {
        {"no supplier name", [](db::Query& t) { t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->Clear(); },
         QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError},
        {"an enrolment that is no number",
         valores({{QStringLiteral("ORIGEM"), QStringLiteral("C")}, {QStringLiteral("DOCUMENTO"), QStringLiteral("12A")}}),
         matricula, ui::mtError},
        {"an enrolment of another company",
         valores({{QStringLiteral("ORIGEM"), QStringLiteral("C")}, {QStringLiteral("DOCUMENTO"), QStringLiteral("77")}}),
         matricula, ui::mtError},
        {"an inactive supplier", valores({{QStringLiteral("CODIGO_FORNECEDOR"), 502}}), inativo, ui::mtError},
        {"the earlier check first", valores({{QStringLiteral("CODIGO_FORNECEDOR"), 502}, {QStringLiteral("VALOR"), 0}}),
         inativo, ui::mtError},
        {"a supplier of an inactive entity", valores({{QStringLiteral("CODIGO_FORNECEDOR"), 503}}),
         QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
         ui::mtError},
        {"a contract title without a contract", valores({{QStringLiteral("ORIGEM"), QStringLiteral("T")}}),
         QStringLiteral("É necessário informar o contrato !"), ui::mtWarning},
        {"another supplier's contract",
         valores({{QStringLiteral("ORIGEM"), QStringLiteral("T")}, {QStringLiteral("ID_CONTRATO"), 62}}), contrato,
         ui::mtWarning},
        {"a contract of a type without titles",
         valores({{QStringLiteral("ORIGEM"), QStringLiteral("T")}, {QStringLiteral("ID_CONTRATO"), 63}}), contrato,
         ui::mtWarning},
        {"a company the user may not see", valores({{QStringLiteral("CODIGO_EMPRESA"), 99}}),
         QStringLiteral("Empresa não permitida para este usuário! "), ui::mtError},
        {"a local company the user may not see", valores({{QStringLiteral("CODIGO_EMPRESA_LOCAL"), 99}}),
         QStringLiteral("Local de Cobrança não permitido para este usuário! "), ui::mtError},
        {"a discount without its last day", valores({{QStringLiteral("DESCONTO"), 10}}),
         QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por "
                        "favor, verifique!"),
         ui::mtError},
        {"a species the user may not use", valores({{QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("NP")}}),
         QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), ui::mtError},
        {"no due date", [](db::Query& t) { t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Clear(); },
         QStringLiteral("Informe a data de vencimento do título!"), ui::mtError},
        {"no value", valores({{QStringLiteral("VALOR"), 0}}), QStringLiteral("Informe o valor do título!"), ui::mtError},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db::Query& t = Novo();
        c.preparo(t);
        // Cleared after the preparation, so that boxes raised while the fields were being set are
        // not counted as the save's.
        dialogs.Clear();
        EXPECT_TRUE(Recusado(t));
        // Exactly one box means the checks stop at the first refusal. The assertion is fatal
        // because the next lines read the first record, which an empty list does not have.
        ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.Records().first().text, c.mensagem);
        EXPECT_EQ(dialogs.Records().first().type, c.tipo);
        EXPECT_EQ(t.State(), db::DataSetState::Insert) << "the user's values stay";
        t.Cancel();
    }
    // None of the refused titles may have reached the table.
    EXPECT_EQ(Titulos(), 0);
}

TEST_F(TituloPagarRegistro, SenselessChargesAreRefusedNamingTheirFieldAndNothingIsStored)
{
    // A named object, so the regional settings it stands for last until the end of the test; the
    // expected messages write their limits with a decimal comma.
    RegiaoDeTeste regiao;
    // %1 takes the label the user sees, such as "Multa %", and not the column name, JUROS_MULTA.
    const QString cemPorCento = QStringLiteral("O campo %1 aceita valores de 0,00 a 100,00.");
    const QString positivo = QStringLiteral("O campo %1 aceita valores a partir de 0,00.");
    // Refused as typed: the field keeps its value.
    const struct
    {
        const char* campo;
        double valor;
        QString recusa;
    } faixas[] = {
        {"DESCONTO", -10, positivo.arg(QStringLiteral("Desconto"))},
        {"MULTA", -1, positivo.arg(QStringLiteral("Multa"))},
        {"MORA_DIARIA", -0.01, positivo.arg(QStringLiteral("Mora Diária"))},
        {"VALOR_JUROS", -5, positivo.arg(QStringLiteral("Valor Juros"))},
        {"DESPESAS", -2, positivo.arg(QStringLiteral("Despesas"))},
        {"DESCONTO_DIARIO", -0.5, positivo.arg(QStringLiteral("Desconto Diário Até Vencimento"))},
        {"JUROS_MULTA", 900, cemPorCento.arg(QStringLiteral("Multa %"))},
        {"JUROS_MULTA", -2, cemPorCento.arg(QStringLiteral("Multa %"))},
        {"JUROS_MORA", 100.01, cemPorCento.arg(QStringLiteral("Mora %"))},
    };
    for (const auto& f : faixas) {
        SCOPED_TRACE(f.campo);
        db::Query& t = Novo();
        db::Field* campo = t.FieldByName(QLatin1String(f.campo));
        const QVariant antes = campo->Value();
        // The refusal is an exception thrown by the assignment itself, before any save. Reaching
        // the line after it means the value was taken, which is reported as a failure without
        // ending the loop.
        try {
            campo->Value = f.valor;
            ADD_FAILURE() << "taken";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), f.recusa);
        }
        // Compares with the value read before the attempt, so a field that threw but had already
        // changed would be caught.
        EXPECT_EQ(campo->Value(), antes);
        t.Cancel();
    }
    // Refused at the save: a discount or a rebate past the title's 100.00.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
                           "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Abatimento', 'N', 'A', "
                           "'A', 1)"));
    // A discount needs its last day, or the save would refuse the title for that reason and never
    // show the message under test.
    const QDateTime limite(QDate::currentDate().addDays(10), QTime());
    // The same limit of 100 is reached in different ways: 150 is too much as a percentage, while
    // 500.00 and the rebate of 150.00 are too much against the title's value of 100.00.
    const struct
    {
        const char* caso;
        const char* tipo;
        double desconto, abatimento;
        QString recusa;
    } gravacoes[] = {
        {"a 150 % discount", "%", 150, 0, QStringLiteral("O campo Desconto % aceita valores de 0,00 a 100,00.")},
        {"a 500.00 discount", "$", 500, 0,
         QStringLiteral("O campo Desconto não pode ser maior que o valor do título!")},
        {"a 150.00 rebate", "$", 0, 150,
         QStringLiteral("O campo Abatimento não pode ser maior que o valor do título!")},
    };
    for (const auto& g : gravacoes) {
        SCOPED_TRACE(g.caso);
        db::Query& t = Novo();
        // Removes the rebate of an earlier case. The insert below also uses the fixed key 1 again.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.HISTORICO_OCORRENCIA"));
        // The rebate is not typed into the title. It comes from an occurrence row stored under the
        // new title's key, so the row must exist before the save that adds it up.
        if (g.abatimento > 0)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
                                   "ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO) VALUES (1, 1, :T, :C)"),
                    {{QStringLiteral("T"), t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()},
                     {QStringLiteral("C"), QString::number(g.abatimento)}});
        // The discount is written before its type, because of the key order in Define, so 150
        // meets its limit of 100 % only at the save.
        Define(t, {{QStringLiteral("DESC_TIPO_DESCONTO"), QLatin1String(g.tipo)},
                   {QStringLiteral("DESCONTO"), g.desconto},
                   {QStringLiteral("DATA_DESCONTO"), limite}});
        dialogs.Clear();
        EXPECT_TRUE(Recusado(t));
        EXPECT_EQ(dialogs.Texts(), QStringList{g.recusa});
        t.Cancel();
    }
    EXPECT_EQ(Titulos(), 0);

    // Within the ranges: 100.00 less 12.5 % and 30 days of 0.01 before the original due date.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.HISTORICO_OCORRENCIA"));
    db::Query& t = Novo();
    const QDateTime vencimento(QDate::currentDate().addDays(30), QTime());
    // The ends of the ranges are used on purpose: a fine of 100 % and expenses of 0 must both be
    // accepted. The last day of the discount lies ten days ahead, so the discount still holds
    // today.
    Define(t, {{QStringLiteral("DESC_TIPO_DESCONTO"), QStringLiteral("%")},
               {QStringLiteral("DESCONTO"), 12.5},
               {QStringLiteral("DATA_DESCONTO"), limite},
               {QStringLiteral("DESCONTO_DIARIO"), 0.01},
               {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vencimento},
               {QStringLiteral("JUROS_MULTA"), 100},
               {QStringLiteral("DESPESAS"), 0}});
    dialogs.Clear();
    Grava(t);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(Titulos(), 1);
    // 100.00 - 12.50 - 30 x 0.01 = 87.20. Comparing as text with two decimals keeps binary
    // rounding of the doubles out of the result.
    EXPECT_EQ(QString::number(RetornaValorLiquido(t, QDate::currentDate()), 'f', 2), QStringLiteral("87.20"));
}

TEST_F(TituloPagarRegistro, SavedTitleIsWrittenAsTheWindowWritesIt)
{
    // Occurrences of a rebating kind add up into the rebate; others do not count.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
                           "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Abatimento', 'N', 'A', "
                           "'A', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
                           "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'Prorrogação', 'D', 'V', "
                           "'A', 1)"));
    db::Query& t = Novo();
    // Read while the title is still being inserted, since the occurrences below have to point to
    // it before it is saved.
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    int ocorrencia = 0;
    // The complements are text, with either a comma or a point as the decimal sign: 150.50 + 49.50
    // = 200. The 30 belongs to kind 2 and must stay out; counting it would give 230.
    for (const auto& [tipo, complemento] : {std::pair{1, "150,50"}, std::pair{1, "49.5"}, std::pair{2, "30"}})
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
                               "ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO) VALUES (:I, :O, :T, :C)"),
                {{QStringLiteral("I"), ++ocorrencia},
                 {QStringLiteral("O"), tipo},
                 {QStringLiteral("T"), chave},
                 {QStringLiteral("C"), QString::fromLatin1(complemento)}});
    // Several values are stored differently from how they are set: the due date loses its 16:45,
    // "$" becomes "V", an empty fine becomes 0 and an empty bank number becomes ".". Payee 504
    // brings in account 71. Enrolment 76 is of the title's own company, so the origin "C" passes
    // its check.
    Define(t, {{QStringLiteral("ORIGEM"), QStringLiteral("C")},
               {QStringLiteral("VALOR"), 500}, // the rebate of 200 stays within it
               {QStringLiteral("DOCUMENTO"), QStringLiteral("76")},
               {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate(2026, 7, 9), QTime(16, 45))},
               {QStringLiteral("DESC_TIPO_DESCONTO"), QStringLiteral("$")},
               {QStringLiteral("DESCONTO"), 5},
               {QStringLiteral("DATA_DESCONTO"), QDateTime(QDate(2026, 7, 1), QTime())},
               {QStringLiteral("CODIGO_FAVORECIDO"), 504},
               {QStringLiteral("MULTA"), QVariant()},
               {QStringLiteral("NUMERO_TITULO_BANCO"), QVariant()}});
    Grava(t);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    // One text holds all the columns, so a single comparison covers the row. NVL shows a missing
    // account as "-", which would otherwise vanish, because Oracle joins a null as empty text.
    const QString gravado = QStringLiteral(
        "SELECT ORIGEM || '|' || DOCUMENTO || '|' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY HH24:MI') || '|' || "
        "TIPO_DESCONTO || '|' || MULTA || '|' || NUMERO_TITULO_BANCO || '|' || ABATIMENTO || '|' || "
        "NVL(TO_CHAR(ID_CONTA_CORRENTE_ENTIDADE), '-') || '|' || USUARIO_CRIACAO || '|' || CODIGO_USUARIO || '|' || "
        "SEQUENCIAL_ESPECIE_TITULO FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T");
    EXPECT_EQ(db.value(gravado, {{QStringLiteral("T"), chave}}).toString(),
              QStringLiteral("C|76|09/07/2026 00:00|V|0|.|200|71|TARVO_APP|%1|1")
                  .arg(RetornaCodigoUsuario()));

    // Altered: a payee without an account clears it, and the rebate follows the occurrences left.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.HISTORICO_OCORRENCIA"));
    // Opens the stored row again by its key, so the alteration starts from what the database
    // holds.
    Lista().AbreNaChave(chave);
    db::Query& a = *Lista().Q_TituloPagar;
    a.Edit();
    // Payee 505 has no account, so account 71 must go rather than stay with the wrong payee. With
    // the occurrences deleted, the rebate falls from 200 to 0.
    Define(a, {{QStringLiteral("CODIGO_FAVORECIDO"), 505}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("FRT-1A")}});
    Grava(a);
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO_TITULO || '|' || ABATIMENTO || '|' || "
                                      "NVL(TO_CHAR(ID_CONTA_CORRENTE_ENTIDADE), '-') FROM TARVO_FIN.TITULO_PAGAR "
                                      "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                       {{QStringLiteral("T"), chave}})
                  .toString(),
              QStringLiteral("FRT-1A|0|-"));
}

TEST_F(TituloPagarRegistro, FarDueDateIsRefusedOnlyForATitleWithCostRows)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, "
                           "DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 1, 30)"));
    // The page lists only rows of a known head.
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (101, 'Fretes')"));
    // The limit is 30 days and includes the 30th. Day 31 passes without cost rows and is refused
    // with one, so both conditions are needed for a refusal.
    const struct
    {
        bool custo;
        int dias;
        bool recusa;
    } casos[] = {{false, 31, false}, {true, 30, false}, {true, 31, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.dias) + (c.custo ? " days with cost rows" : " days"));
        db::Query& t = Novo();
        const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        if (c.custo)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, "
                                   "CODIGO_EMPENHO, VALOR) VALUES (:T, 101, 100)"),
                    {{QStringLiteral("T"), chave}});
        // Opens the detail window's cost query again for this title, so that it holds the row just
        // inserted. The query is closed first because the parameter takes effect when it is
        // opened.
        db::Query& custo = *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
        custo.Close();
        custo.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
        custo.Open();
        t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime =
            QDateTime(QDate::currentDate().addDays(c.dias), QTime());
        dialogs.Clear();
        EXPECT_EQ(Recusado(t), c.recusa);
        if (c.recusa) {
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Data vencimento maior que 30 dias!"));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
            t.Cancel();
        } else {
            // An accepted title is applied and committed here; the final count of 2 rests on these
            // two cases.
            t.ApplyUpdates();
            t.CommitUpdates();
        }
    }
    EXPECT_EQ(Titulos(), 2);
}

TEST_F(TituloPagarRegistro, IssueDateOfANewHandMadeTitleStaysWithinTheDaysBeforeTheServersToday)
{
    // Fixes the server's date, so the window is the same whatever day the test runs: 20 March less
    // 5 days gives 15 March.
    Servidor(QDate(2026, 3, 20));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES "
                           "('p$dias_emissao_titulo_avulso', 5)"));
    const QString fora = QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 15/03/2026 e 20/03/2026");
    // Both ends of the window are allowed, and the day beyond each is refused. The last case has
    // origin "P" and a date in January: the window does not apply to it.
    const struct
    {
        QDate emissao;
        const char* origem;
        bool permitida;
    } casos[] = {
        {QDate(2026, 3, 15), "D", true}, {QDate(2026, 3, 20), "D", true}, {QDate(2026, 3, 14), "D", false},
        {QDate(2026, 3, 21), "D", false}, {QDate(2026, 1, 2), "P", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.emissao.toString(Qt::ISODate).toStdString() + c.origem);
        db::Query& t = Novo();
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        // Enabled before each save, so that a locked control afterwards can only come from the
        // check just made.
        detalhe.DBDateEdit1->SetEnabled(true);
        Define(t, {{QStringLiteral("ORIGEM"), QString::fromLatin1(c.origem)},
                   {QStringLiteral("DATA_EMISSAO"), QDateTime(c.emissao, QTime())},
                   {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate(2026, 4, 20), QTime())}});
        dialogs.Clear();
        EXPECT_EQ(Recusado(t), !c.permitida);
        if (c.permitida) {
            EXPECT_EQ(dialogs.Count(), 0);
            // The control must be locked for origin "D" and still enabled for "P", which skips the
            // check.
            EXPECT_EQ(!detalhe.DBDateEdit1->isEnabled(), *c.origem == 'D') << "the issue date is locked once checked";
            t.ApplyUpdates();
            t.CommitUpdates();
        } else {
            ASSERT_EQ(dialogs.Count(), 1);
            EXPECT_EQ(dialogs.Records().first().text, fora);
            EXPECT_EQ(dialogs.Records().first().caption, QStringLiteral("Atenção"));
            EXPECT_EQ(dialogs.Records().first().type, ui::mtWarning);
            t.Cancel();
        }
    }

    // A stored title keeps any issue date when altered.
    Titulo(40, QStringLiteral("D"), {{QStringLiteral("DATA_EMISSAO"), QDateTime(QDate(2025, 12, 1), QTime())}});
    Lista().AbreNaChave(40);
    db::Query& a = *Lista().Q_TituloPagar;
    a.Edit();
    // Changes another field only, so the save has something to store while the issue date of 1
    // December 2025, far outside the window, stays as it was.
    a.FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("Conferido");
    dialogs.Clear();
    EXPECT_FALSE(Recusado(a));
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(TituloPagarRegistro, ApprovedTitleKeepsItsPayeeButMayLoseIt)
{
    Titulo(50, QStringLiteral("D"), {{QStringLiteral("CODIGO_FAVORECIDO"), 504}, {QStringLiteral("SITUACAO_APROVACAO"), QStringLiteral("A")}});
    Titulo(51, QStringLiteral("D"), {{QStringLiteral("CODIGO_FAVORECIDO"), 504}, {QStringLiteral("SITUACAO_APROVACAO"), QStringLiteral("N")}});
    // The order matters for title 50: the change to 505 is refused and cancelled first, and only
    // then is the payee emptied. Title 51 is not approved, so the same change to 505 goes through.
    const struct
    {
        int titulo;
        QVariant favorecido;
        bool recusa;
    } casos[] = {{50, 505, true}, {50, QVariant(), false}, {51, 505, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        Lista().AbreNaChave(c.titulo);
        db::Query& t = *Lista().Q_TituloPagar;
        t.Edit();
        t.FieldByName(QStringLiteral("CODIGO_FAVORECIDO"))->Value = c.favorecido;
        dialogs.Clear();
        EXPECT_EQ(Recusado(t), c.recusa);
        if (c.recusa) {
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso "
                                     "necessário desfaça o processo de aprovação!"));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
            t.Cancel();
        } else {
            t.ApplyUpdates();
            t.CommitUpdates();
        }
    }
    // Confirms that the emptied payee was really stored for the approved title.
    EXPECT_EQ(db.value(QStringLiteral("SELECT NVL(TO_CHAR(CODIGO_FAVORECIDO), '-') FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                      "SEQUENCIAL_TITULO_PAGAR = 50"))
                  .toString(),
              QStringLiteral("-"));
}

TEST_F(TituloPagarRegistro, RefusalsInTheShownDetailMoveTheFocusToTheFieldToMend)
{
    const struct
    {
        QVariantMap valores;
        const char* campo;
    } casos[] = {
        {{{QStringLiteral("DESCONTO"), 10}}, "DBDateEdit4"},
        {{{QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("NP")}}, "DBEdit15"},
    };
    // The list is shown first, since this test is about focus, which needs windows on screen.
    Lista().Show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // Registered before the button is clicked, because the click opens the detail as a modal
        // window and the handler works inside it. It fills in a complete title first and then the
        // values that spoil it, so only the intended check can refuse.
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            Define(*d.MainTable, {{QStringLiteral("CODIGO_FORNECEDOR"), 501},
                                  {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Transportes Pantanal Ltda")},
                                  {QStringLiteral("NUMERO_TITULO"), QStringLiteral("FRT-9")},
                                  {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate::currentDate().addDays(9), QTime())},
                                  {QStringLiteral("VALOR"), 80}});
            Define(*d.MainTable, c.valores);
            // The refusal reaches the caller as Abort, and the window stays open with the focus
            // already moved.
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            // Inside the lambda a fatal assertion leaves only the lambda, not the test.
            ASSERT_TRUE(d.ActiveControl());
            EXPECT_EQ(d.ActiveControl()->objectName(), QLatin1String(c.campo));
            // The answer is set up before leaving, because closing with unsaved changes asks this
            // question. "No" drops the title, which is why none is stored at the end.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        Lista().B_NovoClick();
        // Zero pending handlers proves that the detail really opened; otherwise the checks inside
        // would have been skipped unnoticed.
        EXPECT_EQ(modal.Pending(), 0);
    }
    EXPECT_EQ(Titulos(), 0);
}
