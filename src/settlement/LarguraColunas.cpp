/*
 * Sizes grid columns by giving each its title width plus a weighted share of the client width left
 * over.
 */
#include "settlement/LarguraColunas.h"

QVector<int> LargurasColunas(const GradeLargura& grade, const QVector<ColunaLargura>& colunas)
{
    QVector<int> larguras;
    if (colunas.isEmpty())
        return larguras;
    int pesos = 0;
    int ocupado = 0;
    for (const ColunaLargura& c : colunas) {
        larguras.append(c.larguraTitulo);
        pesos += c.peso;
        ocupado += c.larguraTitulo;
    }
    const int n = int(colunas.size());
    if (pesos == 0) {
        larguras.fill((grade.largura - grade.larguraFolga) / n);
        return larguras;
    }
    if (grade.linhasColunas)
        ocupado += n;
    if (grade.indicador)
        ocupado += 11;
    // With 300 left and weights 1 and 2 the columns gain 100 and 200; a negative rest narrows them
    // by the same rule.
    const int resto = grade.larguraCliente - ocupado;
    for (int i = 0; i < n; ++i)
        larguras[i] += resto * colunas[i].peso / pesos;
    return larguras;
}
