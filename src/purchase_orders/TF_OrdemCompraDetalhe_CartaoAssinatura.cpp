// The producer's signature card: the notice under "Geral" when the slaughter destination asks
// for the signature check, and the card itself opened from the tool bar.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasArquivos.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ordem_compra_detalhe;

namespace {

// White text is set through the palette so the caption stays readable on the red and green that
// VerificaCartaoAssinatura passes in.
void pintaAviso(ui::Panel* painel, const QColor& cor, const QString& texto)
{
    painel->SetColor(cor);
    // The palette is read after SetColor, so a background kept there survives when the palette is
    // written back.
    QPalette p = painel->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    painel->setPalette(p);
    painel->SetCaption(texto);
}

} // namespace

// Reduces a stored name to a bare file name, or returns an empty string to refuse it. For example,
// "C:\docs\Card.PDF" becomes "C:/docs/Card.PDF", then "Card.PDF", whose lower-cased suffix "pdf"
// is in the list.
QString NomeCartaoAssinatura(const QString& nomeGravado)
{
    // Only the file's own name is kept: a stored path (even a Windows one) never decides
    // where the card is written, and only documents and pictures are opened.
    static const QStringList permitidas{
        QStringLiteral("pdf"),  QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("rtf"),  QStringLiteral("txt"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("png"),  QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("webp")};
    QString nome = nomeGravado;
    // Backslashes are turned first because section() below splits on "/" alone.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = NomeArquivoValido(nome.section(QLatin1Char('/'), -1).trimmed());
    // The suffix is what follows the last dot, so "card.pdf.exe" gives "exe" and is refused.
    const QString extensao = QFileInfo(nome).suffix().toLower();
    // A name such as ".pdf" has the suffix "pdf" and would pass the list, hence the separate test
    // for a leading dot.
    if (nome.startsWith(QLatin1Char('.')) || !permitidas.contains(extensao))
        return {};
    return nome;
}

// Starts from a hidden button and a blank panel, then picks one of three notices: no card, expired
// card or attached card. An early return therefore leaves nothing from the previous order on
// screen.
void TF_OrdemCompraDetalhe::VerificaCartaoAssinatura()
{
    bVisualizarCartaoAssinatura->SetVisible(false);
    const bool exige = Campo(QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).toInt() == 1;
    pnlCartaoAssinatura->SetVisible(exige);
    // Without a producer there is no card to tell about.
    pnlCartaoAssinatura->SetCaption(QString());
    // Cleared together with the caption, so an earlier notice's colour does not stay behind an
    // empty text.
    pnlCartaoAssinatura->setAutoFillBackground(false);
    const QVariant pecuarista = Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"));
    if (!exige || pecuarista.isNull() || pecuarista.toDouble() == 0)
        return;
    // AbreCartaoAssinatura reads this same query later, so the row loaded here decides which card
    // it opens.
    reabre(Q_PecuaristaCartaoAssinatura, QStringLiteral("ID_ENTIDADE"), pecuarista);
    const QColor vermelho(255, 0, 0);
    if (Q_PecuaristaCartaoAssinatura->IsEmpty()) {
        pintaAviso(pnlCartaoAssinatura, vermelho,
                   QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista"));
    } else if (db::Field* vigencia =
                   Q_PecuaristaCartaoAssinatura->FieldByName(QStringLiteral("DATA_VIGENCIA"));
               !vigencia->IsNull()) {
        // A filled DATA_VIGENCIA is enough to reach this notice; the date is shown but not
        // compared with today here.
        pintaAviso(pnlCartaoAssinatura, vermelho,
                   QStringLiteral("Cartão de Assinatura Expirado em ") +
                       db::DateTimeText(vigencia->AsDateTime()));
    } else {
        pintaAviso(pnlCartaoAssinatura, QColor(0, 185, 0), QStringLiteral("Cartão de Assinatura Anexado"));
        bVisualizarCartaoAssinatura->SetVisible(true);
    }
}

void TF_OrdemCompraDetalhe::AbreCartaoAssinatura()
{
    // Active is tested before IsEmpty. A closed query, an empty one and a blank name all end as an
    // empty string and get the same message.
    const QString gravado =
        Q_PecuaristaCartaoAssinatura->Active() && !Q_PecuaristaCartaoAssinatura->IsEmpty()
            ? Q_PecuaristaCartaoAssinatura->FieldByName(QStringLiteral("CARTAO_ASSINATURA_NOME"))
                  ->AsString()
                  .trimmed()
            : QString();
    if (gravado.isEmpty()) {
        informacao(QStringLiteral("Cartão de Assinatura não Anexado! Verifique."));
        return;
    }
    try {
        const QString nome = NomeCartaoAssinatura(gravado);
        if (nome.isEmpty())
            throw platform::Exception(
                QStringLiteral("O arquivo \"%1\" não é um documento ou imagem.").arg(gravado));
        // The folder name is appended without a separator, so RetornaPastaTemporaria must return a
        // path that ends in one.
        const QString pasta = RetornaPastaTemporaria() + QStringLiteral("BRELVANE/");
        if (!QDir().mkpath(pasta))
            throw platform::Exception(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
        const QString caminho = pasta + nome;
        QFile arquivo(caminho);
        // Truncate replaces an earlier copy of the same name. The write is tried after a
        // successful open, and a negative count means failure, so an empty blob still passes.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            arquivo.write(
                Q_PecuaristaCartaoAssinatura->FieldByName(QStringLiteral("CARTAO_ASSINATURA_ARQUIVO"))
                    ->AsBlob()) < 0)
            throw platform::Exception(arquivo.errorString());
        // Closing flushes the buffered bytes before another program opens the file.
        arquivo.close();
        AbreArquivo(caminho, this);
    } catch (const platform::Exception& e) {
        erro(QStringLiteral("Erro ao Carregar o Cartão de Assinatura!\r\n") + e.message());
    }
}
