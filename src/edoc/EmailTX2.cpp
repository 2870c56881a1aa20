/*
 * Turns the billing ("FA") addresses kept in the database into the key=value lines of a document's
 * TX2 text. For an NF-e or NFS-e, one query brings the recipient's and the carrier's rows,
 * leEmails folds them into two lists and the number, and incluiDestinatarios settles which list
 * goes on which line before the subject and text follow. A CT-e builds its single line from a
 * query of its own, while the manifest and single-entity lookups only return their addresses. The
 * writers append to the caller's text and leave the lines already there alone.
 */
#include "edoc/EmailTX2.h"

#include "platform/db/Field.h"
#include "platform/db/Param.h"

namespace edoc {

namespace {

// "D" the recipient's addresses, "T" the carrier's, each in the order they were registered.
const QString kSqlEmailsNota = QStringLiteral(R"(SELECT 'D' AS TIPO, TRIM(EE.EMAIL) AS EMAIL, TO_CHAR(V.NUMERO_DOCUMENTO) AS NUMERO,
       EE.ID_ENTIDADE_EMAIL
  FROM TARVO_NFE.VW_NFE2 V
  JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = V.ID_ENTIDADE_DEST
 WHERE V.ID_NOTA = :ID AND EE.TIPO_MAIL = 'FA' AND TRIM(EE.EMAIL) IS NOT NULL
UNION ALL
SELECT 'T', TRIM(EE.EMAIL), TO_CHAR(V.NUMERO_DOCUMENTO), EE.ID_ENTIDADE_EMAIL
  FROM TARVO_NFE.VW_NFE2 V
  JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = V.SEQUENCIAL_TRANSPORTADORA
  JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = T.ID_ENTIDADE
 WHERE V.ID_NOTA = :ID AND EE.TIPO_MAIL = 'FA' AND TRIM(EE.EMAIL) IS NOT NULL
 ORDER BY 1, 4)");

// The billing addresses, once each, of the addressees of the manifest's CT-e, NF-e and other
// documents and of its issuer.
const QString kSqlEmailsMDFe = QStringLiteral(R"(SELECT TRIM(EE.EMAIL) AS EMAIL
  FROM (SELECT C.DESTINATARIO_ID_ENTIDADE AS ID_ENTIDADE
          FROM TARVO_FIS.MDFE_DOCUMENTO D
          JOIN TARVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE
         WHERE D.ID_MDFE = :ID_MDFE
        UNION
        SELECT V.ID_ENTIDADE_DEST
          FROM TARVO_FIS.MDFE_DOCUMENTO D
          JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = D.ID_NOTA_FISCAL
         WHERE D.ID_MDFE = :ID_MDFE
        UNION
        SELECT D.DESTINATARIO_ID_ENTIDADE
          FROM TARVO_FIS.MDFE_DOCUMENTO D
         WHERE D.ID_MDFE = :ID_MDFE AND D.DESTINATARIO_ID_ENTIDADE IS NOT NULL
        UNION
        SELECT M.EMITENTE_ID_ENTIDADE FROM TARVO_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE) P
  JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = P.ID_ENTIDADE
 WHERE EE.TIPO_MAIL = 'FA' AND TRIM(EE.EMAIL) IS NOT NULL
 GROUP BY TRIM(EE.EMAIL)
 ORDER BY MIN(EE.ID_ENTIDADE_EMAIL))");

// The column EMAIL of every row.
QStringList emailsDe(db::Query& q)
{
    // The caller has already set the statement and its parameters. The list keeps the order of the
    // statement's ORDER BY, and no rows give an empty list.
    q.Open();
    QStringList emails;
    for (; !q.Eof(); q.Next())
        emails << q.FieldByName(QStringLiteral("EMAIL"))->AsString();
    return emails;
}

// Adds one address to a comma-joined list: "" and A give "A", then B gives "A,B". The address
// itself is not tested, so callers must leave blank ones out, or a stray comma would stay at the
// end.
void junta(QString& lista, const QString& email)
{
    lista = lista.trimmed();
    if (!lista.isEmpty())
        lista += QLatin1Char(',');
    lista += email;
}

EmailsNota leEmails(db::Query& q, double idNota)
{
    // Closing first lets the same query object run again for the next note with a new ID. The
    // parameter has to be set before Open, and its one name serves both halves of the UNION.
    q.Close();
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    EmailsNota emails;
    for (; !q.Eof(); q.Next()) {
        const QString email = q.FieldByName(QStringLiteral("EMAIL"))->AsString();
        // The conditional yields the member itself, not a copy, so junta changes the chosen list
        // in place. The statement produces only 'D' and 'T', hence whatever is not "D" belongs to
        // the carrier.
        junta(q.FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("D") ? emails.destinatarios
                                                                                      : emails.transportadora,
              email);
        // The number travels with the address rows, so a note without addresses leaves it empty.
        // That does no harm, because the writers stop before the subject line in that case.
        emails.numero = q.FieldByName(QStringLiteral("NUMERO"))->AsString();
    }
    return emails;
}

// The recipients' lines; false, with nothing written, when neither list has an address.
bool incluiDestinatarios(QStringList& texto, const EmailsNota& emails)
{
    const QString destinatarios = emails.destinatarios.trimmed();
    const QString transportadora = emails.transportadora.trimmed();
    if (destinatarios.isEmpty() && transportadora.isEmpty())
        return false;
    // With no address for the recipient, the carrier's list moves up to the main line, so EmailCCo
    // is written only beneath an EmailDestinatario. Recipient "A" and carrier "B" give both lines;
    // carrier "B" alone gives EmailDestinatario=B.
    if (destinatarios.isEmpty()) {
        texto << QStringLiteral("EmailDestinatario=") + transportadora;
        return true;
    }
    texto << QStringLiteral("EmailDestinatario=") + destinatarios;
    if (!transportadora.isEmpty())
        texto << QStringLiteral("EmailCCo=") + transportadora;
    return true;
}

void incluiEmailNFe(QStringList& texto, const EmailsNota& emails)
{
    // The recipients' lines come first, and their result decides whether the rest is written: a
    // subject with nobody to receive it is never added.
    if (!incluiDestinatarios(texto, emails))
        return;
    texto << QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : ") + emails.numero
          << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ")
          << QStringLiteral("AnexaPDF=1");
}

} // namespace

ConsultasEmailNFe::ConsultasEmailNFe()
{
    // Only the statement's text is set here; leEmails binds the ID anew for each note.
    emails.SQL = kSqlEmailsNota;
}

EmailsNota buscaEmailsNota(double idNota)
{
    // The query lives for this one call. For a run of notes, escreverEmailsNFe with a shared
    // ConsultasEmailNFe avoids setting it up each time.
    ConsultasEmailNFe c;
    return leEmails(c.emails, idNota);
}

QStringList emailsFaturamento(const QVariant& idEntidade)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT TRIM(EE.EMAIL) AS EMAIL
  FROM TARVO_VEN.ENTIDADE_EMAIL EE
 WHERE EE.ID_ENTIDADE = :ID_ENTIDADE AND EE.TIPO_MAIL = 'FA' AND TRIM(EE.EMAIL) IS NOT NULL
 ORDER BY EE.ID_ENTIDADE_EMAIL)");
    q.ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = idEntidade;
    return emailsDe(q);
}

QStringList emailsManifesto(double idMdfe)
{
    db::Query q;
    // In this statement UNION drops an entity that turns up in several documents, and GROUP BY
    // drops an address shared by different entities. A shared address is placed by its lowest
    // ID_ENTIDADE_EMAIL.
    q.SQL = kSqlEmailsMDFe;
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMdfe;
    return emailsDe(q);
}

void escreverEmailsNFe(QStringList& texto, ConsultasEmailNFe& c, double idNota)
{
    // Writes the same lines as incluiEmailTx2NFe but through the caller's query, which is closed
    // and reopened here, so earlier results read from it are gone.
    incluiEmailNFe(texto, leEmails(c.emails, idNota));
}

void incluiEmailTx2NFe(QStringList& texto, double idNota)
{
    incluiEmailNFe(texto, buscaEmailsNota(idNota));
}

void incluiEmailTx2NFSe(QStringList& texto, double idNota)
{
    EmailsNota emails = buscaEmailsNota(idNota);
    // The lists arrive joined with commas and must be converted before incluiDestinatarios copies
    // them into the text: "A,B" becomes "A;B".
    emails.destinatarios.replace(QLatin1Char(','), QLatin1Char(';'));
    emails.transportadora.replace(QLatin1Char(','), QLatin1Char(';'));
    if (!incluiDestinatarios(texto, emails))
        return;
    texto << QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : ") + emails.numero
          << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");
}

void incluiEmailTx2CTe(QStringList& texto, double idCte, const LogNFe& log)
{
    db::Query q;
    // The LEFT JOINs keep a row for the CT-e even when the paying party has no billing address.
    // That row, with an empty EMAIL, is what leads to the log messages below.
    q.SQL = QStringLiteral(R"(SELECT DECODE(C.TOMADOR_PAPEL, 4, 'Tomador', 0, 'Remetente', 3, 'Destinatario', 2, 'Recebedor',
              1, 'Expedidor') AS ENTIDADE,
       P.ID_ENTIDADE, P.NOME, TRIM(EE.EMAIL) AS EMAIL
  FROM TARVO_FIS.CTE C
  LEFT JOIN TARVO_VEN.ENTIDADE P
    ON P.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 4, C.TOMADOR_ID_ENTIDADE, 0, C.REMETENTE_ID_ENTIDADE,
                              3, C.DESTINATARIO_ID_ENTIDADE, 2, C.RECEBEDOR_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE)
  LEFT JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = P.ID_ENTIDADE AND EE.TIPO_MAIL = 'FA'
 WHERE C.ID_CTE = :ID_CTE
 ORDER BY EE.ID_ENTIDADE_EMAIL)");
    q.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = idCte;
    q.Open();
    QString lista;
    for (; !q.Eof(); q.Next()) {
        const QString email = q.FieldByName(QStringLiteral("EMAIL"))->AsString();
        if (!email.isEmpty()) {
            junta(lista, email);
            continue;
        }
        // The log is optional; without one, a row with no address is passed over silently.
        if (!log)
            continue;
        const QString rotulo = q.FieldByName(QStringLiteral("ENTIDADE"))->AsString();
        log(QString::fromUtf8("Email não enviado ao ") + rotulo, Qt::red);
        log(QStringLiteral("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""), Qt::red);
        log(rotulo + QStringLiteral(": ") + q.FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString() +
                QStringLiteral(" - ") + q.FieldByName(QStringLiteral("NOME"))->AsString(),
            Qt::red);
    }
    // Written outside the loop and without a test, so a CT-e that gave no address, or no row at
    // all, still gets the key with an empty list.
    texto << QStringLiteral("emaildestinatario=") + lista;
}

} // namespace edoc
