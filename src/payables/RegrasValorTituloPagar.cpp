/*
 * Works out the money of a payable title on its row: the net value, the fields that derive from or
 * exclude one another while being typed, and the quotes and amounts of a new title. The field
 * rules read and write the columns of that one row and do nothing unless it is being edited or
 * inserted; the conversion of a new title writes without that test. Each rule is meant for the
 * moment its own field is left, because the rule that runs last decides which of two exclusive
 * amounts survives.
 */
#include "payables/RegrasValorTituloPagar.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

const QString kDataDescontoMaiorVencimento = QStringLiteral(
    "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");
const QString kInformeVencimento = QStringLiteral("Atenção! Informe a data de vencimento! ");
const QString kMoedaInvalida = QStringLiteral("Moeda Inválida");

namespace {

db::Field& campo(const db::Query& t, const char* nome)
{
    // A writable field comes out even of a const query, which lets the same helper serve both the
    // reads and the assignments of the rules.
    return *t.FieldByName(QLatin1String(nome));
}

double valor(const db::Query& t, const char* nome)
{
    return campo(t, nome).AsFloat();
}

bool editando(const db::Query& t)
{
    return t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert;
}

QDate dia(const db::Query& t, const char* nome)
{
    // An empty column becomes an invalid QDate, which keeps "no date" apart from a real day. The
    // time of day is dropped.
    const db::Field& f = campo(t, nome);
    return f.IsNull() ? QDate() : f.AsDateTime().date();
}

} // namespace

database::packages::ValoresTituloPagar ValoresDaLinha(const db::Query& t)
{
    database::packages::ValoresTituloPagar v;
    // Just the presence of the write-off date is passed on, not the day.
    v.baixado = !campo(t, "DATA_BAIXA").IsNull();
    v.valor = valor(t, "VALOR");
    v.abatimento = valor(t, "ABATIMENTO");
    v.vencimentoOriginal = dia(t, "DATA_VENCIMENTO_ORIGINAL");
    v.multa = valor(t, "MULTA");
    v.moraDiaria = valor(t, "MORA_DIARIA");
    v.valorJuros = valor(t, "VALOR_JUROS");
    v.dataDesconto = dia(t, "DATA_DESCONTO");
    v.desconto = valor(t, "DESCONTO");
    // The discount counts as a percentage for exactly "%" and for no other text.
    v.descontoPercentual = campo(t, "DESC_TIPO_DESCONTO").AsString() == QLatin1String("%");
    v.descontoDiario = valor(t, "DESCONTO_DIARIO");
    v.taxaBoleto = valor(t, "TAXA_BOLETO");
    return v;
}

double RetornaValorLiquido(const db::Query& titulo, const QDate& hoje)
{
    return database::packages::ValorLiquidoTitulo(ValoresDaLinha(titulo), hoje);
}

void RegraJurosMulta(db::Query& t)
{
    // A JUROS_MULTA of 2 on a VALOR of 500 gives a MULTA of 10. A percentage of zero leaves a fine
    // typed by hand as it is.
    if (editando(t) && valor(t, "JUROS_MULTA") > 0)
        campo(t, "MULTA").Value = valor(t, "JUROS_MULTA") * valor(t, "VALOR") / 100;
}

void RegraJurosMora(db::Query& t)
{
    if (!editando(t))
        return;
    if (valor(t, "JUROS_MORA") > 0)
        campo(t, "MORA_DIARIA").Value = valor(t, "JUROS_MORA") * valor(t, "VALOR") / 100;
    // Tested after the step above, so a daily interest just derived from its percentage also
    // clears VALOR_JUROS.
    if (valor(t, "MORA_DIARIA") != 0 && valor(t, "VALOR_JUROS") != 0)
        campo(t, "VALOR_JUROS").Value = 0;
}

void RegraValorJuros(db::Query& t)
{
    // The percentage has to go with the daily amount: if JUROS_MORA stayed, the next
    // RegraJurosMora would derive MORA_DIARIA again and wipe the interest value.
    if (editando(t) && valor(t, "VALOR_JUROS") != 0 && valor(t, "MORA_DIARIA") != 0) {
        campo(t, "MORA_DIARIA").Value = 0;
        campo(t, "JUROS_MORA").Value = 0;
    }
}

void RegraDescontoDiario(db::Query& t)
{
    if (editando(t) && valor(t, "DESCONTO_DIARIO") > 0 && valor(t, "DESCONTO") > 0) {
        campo(t, "DESCONTO").Value = 0;
        campo(t, "DATA_DESCONTO").Clear();
    }
}

EstadoDesconto RegraDesconto(db::Query& t, bool tipo)
{
    // All flags start off, so a row that is not being edited asks for no focus change and no
    // enabled limit date.
    EstadoDesconto e;
    if (!editando(t))
        return e;
    if (valor(t, "DESCONTO") != 0) {
        e.habilitaLimite = true;
        (tipo ? e.focaLimite : e.focaTipo) = true;
        if (valor(t, "DESCONTO_DIARIO") != 0)
            campo(t, "DESCONTO_DIARIO").Value = 0;
    } else {
        campo(t, "DATA_DESCONTO").Clear();
        e.focaDiario = true;
    }
    return e;
}

bool DataDescontoAceita(const QVariant& vencimento, const QVariant& limite)
{
    if (vencimento.isNull() || limite.isNull())
        return true;
    // Only the days are compared, so a limit on the due date itself passes whatever its hour.
    return vencimento.toDateTime().date() >= limite.toDateTime().date();
}

double RetornaCotacaoIndice(const QVariant& indice)
{
    // The day comes from the server's clock, so workstations with different clocks ask for the
    // same quote. An invalid QTime makes the QDateTime start at midnight.
    auto q = ConsultaComParametros(QStringLiteral("SELECT TARVO_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"),
                                   {{QStringLiteral("INDICE"), indice},
                                    {QStringLiteral("DATA"), QDateTime(RetornaDataHoraServidor().date(), QTime())}});
    // An index with no quote that day (the database gives 0) converts one to one: a zero would
    // make the new title worth nothing.
    if (q->IsEmpty() || q->Fields(0)->IsNull() || q->Fields(0)->AsFloat() == 0)
        return 1;
    return q->Fields(0)->AsFloat();
}

QString RetornaCifraMoeda(const QVariant& indice)
{
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT CIFRA FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"),
        {{QStringLiteral("CODIGO_MOEDA"), indice}});
    // An unknown index gives an empty sign, the value RegraLinhasEstrangeiras reads as no
    // currency.
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

QString CotacaoDiaIndice(const QVariant& indice)
{
    // The database joins day and quote itself, so the day follows the session's date format. A
    // quote of 0 is shown as it is, unlike in RetornaCotacaoIndice.
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || "
                       "TO_CHAR(tarvo_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia "
                       "From dual"),
        {{QStringLiteral("codigo_indice"), indice}});
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

void ConverteValorNovoTitulo(db::Query& t, double cotacaoIndice, double cotacaoUm)
{
    // With index 2 quoted at 5, a VALOR of 100 gives VALOR_TOTAL 100, VALOR_TITULO 500,
    // VALOR_ATUALIZADO 500 and VALOR_ABERTO 100. With index 1 and both quotes at 5, VALOR_TOTAL is
    // 500 and VALOR_TITULO stays 100.
    const double v = valor(t, "VALOR");
    if (campo(t, "CODIGO_INDICE").AsFloat() != 1) {
        campo(t, "VALOR_TOTAL").Value = v;
        campo(t, "VALOR_TITULO").Value = v * cotacaoIndice;
    } else {
        campo(t, "VALOR_TOTAL").Value = v * cotacaoUm;
        campo(t, "VALOR_TITULO").Value = v;
    }
    campo(t, "VALOR_ATUALIZADO").Value = v * cotacaoIndice;
    campo(t, "VALOR_ABERTO").Value = v;
}

LinhasLiquidadoEstrangeiro RegraLinhasEstrangeiras(const QString& cifraEstrangeira1, int contaMoedaInternacional,
                                                   const QString& cifraInternacional1,
                                                   const QString& cifraInternacional2)
{
    LinhasLiquidadoEstrangeiro l;
    const bool semInternacional = cifraInternacional1.isEmpty() && cifraInternacional2.isEmpty();
    const auto rotulo = [](const QString& cifra) {
        return QStringLiteral("Liquidado") + QStringLiteral(" (") + cifra + QStringLiteral(") ");
    };
    if (cifraEstrangeira1.isEmpty() && contaMoedaInternacional == 0 && semInternacional)
        return l;
    // With no sign from a payment, the main foreign currency labels the only row, for example
    // "Liquidado (US$) ".
    if (contaMoedaInternacional != 1 && semInternacional) {
        l.linha1 = true;
        l.rotulo1 = rotulo(cifraEstrangeira1);
        return l;
    }
    l.sufixoTitulo = QStringLiteral(" (") + cifraInternacional1 + QStringLiteral(") ");
    // From here each payment sign switches on its own row and cifraEstrangeira1 is no longer used.
    l.linha1 = !cifraInternacional1.isEmpty();
    if (l.linha1)
        l.rotulo1 = rotulo(cifraInternacional1);
    l.linha2 = !cifraInternacional2.isEmpty();
    if (l.linha2)
        l.rotulo2 = rotulo(cifraInternacional2);
    return l;
}
