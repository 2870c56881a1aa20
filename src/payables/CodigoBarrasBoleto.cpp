#include "payables/CodigoBarrasBoleto.h"

#include "framework/DigitosVerificadores.h"
#include "platform/db/Format.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace boleto {

namespace {

bool soDigitos(const QString& texto)
{
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The framework's checks pad a short code with zeros and read only part of a long line, so the
// length and the digits are settled before they are called.
Conferencia confere(const QString& codigo, qsizetype tamanho, bool (*valida)(const QString&))
{
    if (codigo.size() != tamanho)
        return Conferencia::Quantidade;
    if (!soDigitos(codigo) || !valida(codigo))
        return Conferencia::Digito;
    return Conferencia::Valida;
}

} // namespace

Conferencia ConfereCodigoBarras(const QString& codigo)
{
    return confere(codigo, 44, ValidaCodigoBarras);
}

Conferencia ConfereLinhaDigitavel(const QString& linha)
{
    const Conferencia campos = confere(linha, 47, ValidaLinhaDigitavel);
    if (campos != Conferencia::Valida)
        return campos;
    // The field digits leave the due-date factor and the value unchecked: a mistyped amount only
    // shows in the general digit of the code the line stands for.
    return ConfereCodigoBarras(LinhaDigitavelParaCodigoBarras(linha)) == Conferencia::Valida
               ? Conferencia::Valida
               : Conferencia::Digito;
}

QString LinhaDigitavelParaCodigoBarras(const QString& linha)
{
    return linha.mid(0, 4) + linha.mid(32, 1) + linha.mid(33, 14) + linha.mid(4, 5) + linha.mid(10, 10) +
           linha.mid(21, 10);
}

int PosicaoMaxima(const std::vector<Segmento>& segmentos)
{
    int maxima = 0;
    for (const Segmento& s : segmentos)
        maxima = std::max(maxima, s.posicao + s.tamanho - 1);
    return maxima;
}

std::vector<std::pair<QString, QVariant>> CortaCodigo(const QString& codigo, const std::vector<Segmento>& segmentos,
                                                      const std::function<bool(const QString&)>& numerico)
{
    std::vector<std::pair<QString, QVariant>> colunas;
    for (const Segmento& s : segmentos) {
        const QString parte = codigo.mid(s.posicao - 1, s.tamanho);
        auto coluna = std::find_if(colunas.begin(), colunas.end(), [&](const auto& c) {
            return c.first.compare(s.campo, Qt::CaseInsensitive) == 0;
        });
        if (coluna == colunas.end()) {
            QVariant valor;
            if (s.campo.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0)
                valor = db::ValueAsFloat(parte) / 100;
            else if (numerico(s.campo))
                valor = db::ValueAsFloat(parte);
            else
                valor = parte;
            colunas.emplace_back(s.campo, valor);
        } else if (numerico(coluna->first)) {
            coluna->second = db::ValueAsFloat(db::FormatFloat(QStringLiteral("0.##"), coluna->second.toDouble()) + parte);
        } else {
            coluna->second = coluna->second.toString() + parte;
        }
    }
    return colunas;
}

} // namespace boleto
