#pragma once
// Widths of a grid's columns: each takes its title and then a share of the room left, weighed by
// its field's declared size. Integer arithmetic, as the screens were laid out with it.
#include <QVector>

struct ColunaLargura
{
    int larguraTitulo = 0; // width of the title plus one letter "A"
    int peso = 1;          // the field's declared size; 1 without a field
};

struct GradeLargura
{
    int larguraCliente = 0; // the grid's client width
    int largura = 0;        // the grid's whole width
    int larguraFolga = 0;   // width of "AAAAAA"
    bool linhasColunas = true;
    bool indicador = false;
};

QVector<int> LargurasColunas(const GradeLargura& grade, const QVector<ColunaLargura>& colunas);
