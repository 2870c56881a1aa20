#pragma once
// An amount written out in Portuguese words with its currency ("um mil e quinhentos reais e
// cinquenta centavos"), as receipts and promissory notes print it.
#include <QString>

class TExtenso
{
public:
    // Empty for a value of zero.
    QString Texto(double valor) const;
};
