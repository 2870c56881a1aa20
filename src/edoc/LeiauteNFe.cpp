/*
 * Builds the text of an NF-e as lines that open with a group code, close their fields with "|" and
 * end in a carriage return. MontaBlocoNFe writes the groups in a fixed order, taking the values by
 * column name from LinhaNFe rows, and hands each product to Item, which picks the ICMS, IPI, PIS
 * and COFINS lines by their situation codes. A column that was never defined, or an ICMS, PIS or
 * COFINS situation with no branch here, throws, and the block under construction is lost with it.
 * The two header functions supply the line that states how many notes there are.
 */
#include "edoc/LeiauteNFe.h"

#include "framework/RotinasTexto.h"

#include <QDateTime>
#include <cmath>
#include <initializer_list>

// The pairs go through Define so that their names are normalised too; when a name is repeated, the
// last value stays.
LinhaNFe::LinhaNFe(std::initializer_list<std::pair<QString, QVariant>> valores)
{
    for (const auto& [coluna, valor] : valores)
        Define(coluna, valor);
}

// Names are stored in upper case and looked up the same way, so "vBC" and "VBC" are one column,
// and defining it again replaces the value.
void LinhaNFe::Define(const QString& coluna, const QVariant& valor)
{
    m_valores.insert(coluna.toUpper(), valor);
}

// Tells whether the column was defined, even with a null value. Valor throws for an undefined one,
// so an optional column has to be tested here first.
bool LinhaNFe::Contem(const QString& coluna) const
{
    return m_valores.contains(coluna.toUpper());
}

QVariant LinhaNFe::Valor(const QString& coluna) const
{
    const auto achou = m_valores.constFind(coluna.toUpper());
    // An undefined column is an error, unlike a null value, which is returned and becomes an empty
    // field in Texto. A column left out of the source data therefore stops the note instead of
    // shifting or blanking a field.
    if (achou == m_valores.constEnd())
        throw platform::Exception(QStringLiteral("Campo '%1' não encontrado.").arg(coluna));
    return achou.value();
}

namespace {

// Writes a number without needless decimals and with a point as separator: 12.0 gives "12", and
// 2.5 becomes "2.500000000000000" and then "2.5".
QString TextoNumero(double valor)
{
    // The limit keeps the value well inside what qint64 can hold before the cast; infinities and
    // NaN are kept out of it as well.
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 1e15)
        return QString::number(qint64(valor));
    QString texto = QString::number(valor, 'f', 15);
    // Stripping stops at the decimal point, so zeros of the whole part survive: 1e15 loses its
    // fifteen decimals and then the point, but keeps all its own zeros.
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto;
}

} // namespace

QString LinhaNFe::Texto(const QString& coluna) const
{
    const QVariant valor = Valor(coluna);
    // A null value becomes an empty field before its type is looked at; otherwise a null number
    // would be written as 0.
    if (valor.isNull() || !valor.isValid())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(valor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoNumero(valor.toDouble());
    // Only day, month and year are written; the time of day is dropped.
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return valor.toString();
    }
}

namespace {

// The situation's column as the user knows it.
QString NomeSituacao(const QString& coluna)
{
    // The names are compared exactly as ContribuicaoItem passes them, including the spelling
    // CST_CONFINS. Any other column is reported as the ICMS one.
    if (coluna == u"CST_PIS")
        return QStringLiteral("CST do PIS");
    if (coluna == u"CST_CONFINS")
        return QStringLiteral("CST da COFINS");
    return QStringLiteral("CST do ICMS");
}

} // namespace

// Column, value and item are also kept apart from the message, so that a handler can use them
// without parsing the text. The three arguments go into one arg call, which keeps a "%1" inside a
// value from being replaced in turn.
ErroCstNFe::ErroCstNFe(const QString& coluna, const QString& valor, const QString& item)
    : platform::Exception(QStringLiteral("Item %1: %2 \"%3\" não previsto no leiaute da NF-e.")
                              .arg(item, NomeSituacao(coluna), valor)),
      m_coluna(coluna), m_valor(valor), m_item(item)
{
}

namespace {

// Lines end in a carriage return alone, with no line feed.
const QChar Fim = QChar(13);

// group|f1|...|fn| CR, the fields taken from `linha` by name.
void Linha(QString& bloco, const QString& grupo, const LinhaNFe& linha, std::initializer_list<const char*> colunas)
{
    // An empty value still leaves its "|", so the later fields keep their positions: columns
    // holding "5", "" and "7" under group "C" give "C|5||7|".
    bloco += grupo;
    bloco += u'|';
    for (const char* coluna : colunas) {
        bloco += linha.Texto(QLatin1String(coluna));
        bloco += u'|';
    }
    bloco += Fim;
}

// Adds fields only, without group or line end, for lines put together from several sources. The
// caller has to open the line and add Fim.
void Campos(QString& bloco, const LinhaNFe& linha, std::initializer_list<const char*> colunas)
{
    for (const char* coluna : colunas) {
        bloco += linha.Texto(QLatin1String(coluna));
        bloco += u'|';
    }
}

// The situation read as the emitter's own code reads it: a whole number, else none.
bool ComoNumero(const QString& texto, int* numero)
{
    // A failed conversion also stores 0 in the output, overwriting what the caller had there. The
    // returned flag must be tested before the number, or a blank text would pass for situation 0.
    bool ok = false;
    *numero = texto.trimmed().toInt(&ok);
    return ok;
}

void IcmsItem(QString& bloco, const LinhaNFe& item)
{
    // These codes are compared as text, so "00" matches and "0" does not. The branch decides which
    // columns are read, which means that an item needs only those of its own situation.
    const QString cst = item.Texto(QStringLiteral("CST"));
    bloco += u'N' + item.Texto(QStringLiteral("TAG_N")) + u'|' + item.Texto(QStringLiteral("orig")) + u'|';
    int numero = 0;
    if (cst == u"00") {
        Campos(bloco, item, {"CST", "modBC", "vBC", "pICMS", "vICMS"});
    } else if (cst == u"10") {
        Campos(bloco, item, {"CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST",
                             "pICMSST", "vICMSST"});
    } else if (cst == u"20" || cst == u"51") {
        Campos(bloco, item, {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
    } else if (cst == u"30") {
        Campos(bloco, item, {"CST", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
    } else if (cst == u"60") {
        Campos(bloco, item, {"CST", "vBCST", "vICMSST"});
    } else if (cst == u"70" || cst == u"90") {
        Campos(bloco, item, {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST",
                             "vBCST", "pICMSST", "vICMSST"});
    } else if (ComoNumero(cst, &numero) && (numero == 40 || numero == 41 || numero == 50)) {
        // Compared as a number, so "040" or " 40 " is accepted too, but the field is written just
        // as stored.
        Campos(bloco, item, {"CST"});
    } else {
        // Reached by an empty situation as well as by an unlisted one. The start of the line is
        // already in the block by then, but MontaBlocoNFe's local text is discarded when the
        // exception leaves it.
        throw ErroCstNFe(QStringLiteral("CST"), cst, item.Texto(QStringLiteral("nItem")));
    }
    bloco += Fim;
}

// The PIS group (Q) or its COFINS twin (S): the same situations with their own columns.
struct ColunasContribuicao
{
    const char* grupo;     // "Q" or "S"
    const char* tag;       // TAG_Q / TAG_S
    const char* cst;       // CST_PIS / CST_CONFINS
    const char* base;      // vBC_PIS / vBC_COFINS
    const char* aliquota;  // pPIS / pCOFINS
    const char* valor;     // vPIS / vCOFINS
    const char* qtdBase;   // qBCProd / qBCProd_COFINS
    const char* aliqProd;  // vAliqProd / vAliqProd_COFINS
};

// The members are filled by position, so the names must follow the order of the struct. The two
// tables are the whole difference between the PIS and COFINS lines.
const ColunasContribuicao Pis{"Q", "TAG_Q", "CST_PIS", "vBC_PIS", "pPIS", "vPIS", "qBCProd", "vAliqProd"};
const ColunasContribuicao Cofins{"S", "TAG_S", "CST_CONFINS", "vBC_COFINS", "pCOFINS", "vCOFINS",
                                 "qBCProd_COFINS", "vAliqProd_COFINS"};

// Returns the situation as a number (for the R lines of PIS).
int ContribuicaoItem(QString& bloco, const LinhaNFe& item, const ColunasContribuicao& c)
{
    // Writes the bare group line first, "Q|" or "S|", then the line of the situation. The suffix
    // of that second line comes from the tag column and is not checked against the situation, so
    // the two have to agree in the data.
    const QString grupo = QLatin1String(c.grupo);
    bloco += grupo + u'|' + Fim;
    const QString cst = item.Texto(QLatin1String(c.cst));
    int numero = 0;
    // The text must be a whole number and on the list: "01" passes as 1, while "05" or a blank
    // throws with the item's number.
    if (!ComoNumero(cst, &numero) ||
        !(numero == 1 || numero == 2 || numero == 3 || numero == 4 || numero == 6 || numero == 7 || numero == 8 ||
          numero == 9 || numero == 99))
        throw ErroCstNFe(QLatin1String(c.cst), cst, item.Texto(QStringLiteral("nItem")));
    bloco += grupo + item.Texto(QLatin1String(c.tag)) + u'|';
    if (numero == 1 || numero == 2)
        Campos(bloco, item, {c.cst, c.base, c.aliquota, c.valor});
    else if (numero == 3)
        Campos(bloco, item, {c.cst, c.qtdBase, c.aliqProd, c.valor});
    else if (numero == 99)
        Campos(bloco, item, {c.cst, c.valor});
    else
        Campos(bloco, item, {c.cst});
    bloco += Fim;
    // Situation 99 is split in two: the value went on the line above, and base and rate follow on
    // a line of their own, "Q07" or "S07".
    if (numero == 99)
        Linha(bloco, grupo + QStringLiteral("07"), item, {c.base, c.aliquota});
    return numero;
}

void IpiItem(QString& bloco, const LinhaNFe& item)
{
    // The group is optional: only "SIM", in capitals and with surrounding blanks ignored, produces
    // it.
    if (item.Texto(QStringLiteral("CRIA_TAG_O")).trimmed() != u"SIM")
        return;
    Linha(bloco, QStringLiteral("O"), item, {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"});
    int numero = -1;
    // The flag is tested before the number, so an unreadable situation is not taken for 0. "00"
    // and "50" count as taxed and get vIPI plus an O10 line; "53" gets its situation alone.
    // Nothing throws here, unlike for ICMS, PIS and COFINS.
    const bool tributado = ComoNumero(item.Texto(QStringLiteral("CST_IPI")), &numero) &&
                           (numero == 0 || numero == 49 || numero == 50 || numero == 99);
    bloco += u'O' + item.Texto(QStringLiteral("TAG_O07_O08")) + u'|';
    Campos(bloco, item, {"CST_IPI"});
    if (tributado)
        Campos(bloco, item, {"vIPI"});
    bloco += Fim;
    if (tributado)
        Linha(bloco, QStringLiteral("O10"), item, {"vBCIPI", "pIPI"});
}

void Item(QString& bloco, const LinhaNFe& item)
{
    Linha(bloco, QStringLiteral("H"), item, {"nItem", "infAdProd"});
    Linha(bloco, QStringLiteral("I"), item,
          {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
           "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg", "vDesc"});
    // M and N are lines without fields that open the tax groups, so they must come before the ICMS
    // line.
    bloco += QStringLiteral("M|") + Fim;
    bloco += QStringLiteral("N|") + Fim;
    IcmsItem(bloco, item);
    IpiItem(bloco, item);
    // The call writes the PIS lines while the condition is evaluated, so the R lines land right
    // after them. Situation 7 leaves both out; every other accepted one gets them, even 4, whose
    // own line carries no amounts.
    if (ContribuicaoItem(bloco, item, Pis) != 7) {
        Linha(bloco, QStringLiteral("R"), item, {"vPIS"});
        Linha(bloco, QStringLiteral("R02"), item, {"vBC_PIS", "pPIS"});
    }
    ContribuicaoItem(bloco, item, Cofins);
}

} // namespace

QString MontaBlocoNFe(const QString& tipo, qint64 numero, const DadosNFe& dados)
{
    const LinhaNFe& nf = dados.cabecalho;
    // Types "F" and "A" are the ones that receive the billing group Y further down.
    const bool saida = tipo == u"F" || tipo == u"A";
    QString bloco;
    Linha(bloco, QStringLiteral("A"), nf, {"versao", "id"});
    bloco += QStringLiteral("B|");
    Campos(bloco, nf, {"cUF", "cNF", "natOp", "indPag", "mod", "serie"});
    // The number comes from the argument, not from a column of the header, which is why the fields
    // of group B are written in two runs around it.
    bloco += QString::number(numero) + u'|';
    Campos(bloco, nf, {"dEmi", "dSaiEnt", "tpNF", "cMunFG", "tpImp", "tpEmis", "cDV", "tpAmb", "finNFe", "procEmi",
                       "verProc"});
    bloco += Fim;
    if (tipo == u"A" || tipo == u"DE" || tipo == u"DS") {
        for (const LinhaNFe& ref : dados.referenciadas) {
            // The reference is made by its key when there is one, otherwise by the data that
            // identify the note. The refNFe column must be defined in each row even when empty,
            // since reading an undefined one throws.
            if (!ref.Texto(QStringLiteral("refNFe")).trimmed().isEmpty())
                Linha(bloco, QStringLiteral("B13"), ref, {"refNFe"});
            else
                Linha(bloco, QStringLiteral("B14"), ref, {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"});
        }
    }
    Linha(bloco, QStringLiteral("C"), nf, {"xNome", "xFant", "IE", "IEST", "IM", "CNAE"});
    Linha(bloco, QStringLiteral("C02"), nf, {"CNPJ"});
    Linha(bloco, QStringLiteral("C05"), nf,
          {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"});
    Linha(bloco, QStringLiteral("E"), nf, {"xNomedest", "IEdest", "ISUF"});
    // The column completes the group code, so "02" gives an E02 line and "03" an E03 line.
    Linha(bloco, u'E' + nf.Texto(QStringLiteral("TAG_E02_03")), nf, {"CNPJdest"});
    Linha(bloco, QStringLiteral("E05"), nf,
          {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest", "CEPdest",
           "cPaisdest", "xPaisdest", "fonedest"});
    // The type is tested first, so the delivery column is read, and has to be defined, only for
    // type "F".
    if (tipo == u"F" && !nf.Texto(QStringLiteral("sequencial_local_entrega")).trimmed().isEmpty())
        Linha(bloco, QStringLiteral("G"), nf,
              {"CNPJentr", "xLgrentr", "nroentr", "xCplentr", "xBairroentr", "cMunentr", "xMunentr", "UFentr"});
    for (const LinhaNFe& item : dados.itens)
        Item(bloco, item);
    bloco += QStringLiteral("W|") + Fim;
    Linha(bloco, QStringLiteral("W02"), nf,
          {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
           "vCOFINS", "vOutro", "vNF"});
    Linha(bloco, QStringLiteral("X"), nf, {"modFrete"});
    // "ISENTO" is replaced by a single blank; any other registration, an empty one included, is
    // written unchanged.
    const QString ieTransportadora = nf.Texto(QStringLiteral("IE_TRANS"));
    bloco += QStringLiteral("X03|") + nf.Texto(QStringLiteral("xNome_TRANS")) + u'|' +
             (ieTransportadora.trimmed() == u"ISENTO" ? QStringLiteral(" ") : ieTransportadora) +
             u'|';
    Campos(bloco, nf, {"xEnder_TRANS", "UF_TRANS", "xMun_TRANS"});
    bloco += Fim;
    // The column carries its own group: "X04|cnpj", "X05|cpf" or "X05| ".
    bloco += nf.Texto(QStringLiteral("CPF_CNPJ_TRANS")) + u'|' + Fim;
    Linha(bloco, QStringLiteral("X18"), nf, {"placa", "UF_placa", "RNTC"});
    Linha(bloco, QStringLiteral("X26"), nf, {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"});
    if (tipo == u"F")
        Linha(bloco, QStringLiteral("X33"), nf, {"nLacre"});
    if (saida) {
        bloco += QStringLiteral("Y|") + Fim;
        // Without instalments the Y02 line still goes, with its four fields empty. Otherwise the
        // invoice totals are read from the first row, so that row must carry them besides its own
        // instalment.
        if (dados.duplicatas.isEmpty())
            bloco += QStringLiteral("Y02|||||") + Fim;
        else
            Linha(bloco, QStringLiteral("Y02"), dados.duplicatas.first(), {"NFAT", "VOrig", "VDesc", "VLiq"});
        // Starts again from the first row, which thus yields both the Y02 line and its own Y07
        // line.
        for (const LinhaNFe& dup : dados.duplicatas)
            Linha(bloco, QStringLiteral("Y07"), dup, {"NDup", "DVenc", "VDup"});
    }
    // The notes follow infCpl in the same field with no separator between them. Only the notes are
    // cut to TamanhoObservacoesNFe; infCpl goes in full, so the field can be longer than that
    // limit.
    bloco += QStringLiteral("Z|") + nf.Texto(QStringLiteral("infAdFisco")) + u'|' +
             nf.Texto(QStringLiteral("infCpl")) + dados.observacoes.left(TamanhoObservacoesNFe) + u'|' + Fim;
    // Accents are removed once, over the finished block, so the fields above are added as they
    // come.
    return TiraAcentos(bloco);
}

QString CabecalhoCopiaNFe()
{
    return QStringLiteral("NOTA FISCAL|1|") + Fim;
}

QString CabecalhoArquivoNFe(int quantidade)
{
    // The count is written as given, so the caller must pass the number of blocks that really
    // follow: 3 gives "NOTA FISCAL|3|".
    return QStringLiteral("NOTA FISCAL|") + QString::number(quantidade) + u'|' + Fim;
}
