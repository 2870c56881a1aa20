#pragma once
// What the manifest tests share: the access key of a test manifest and company 1 of Mato Grosso
// do Sul with its e-document server on the fake.
#include "ConfereNFeTX2.h"
#include "FakeManagerEDoc.h"
#include "TestDb.h"

#include <QString>

// The key of test manifest n: number 300 + n, code n, issued in March 2024 by company 1.
inline QString chaveMDFe(int n)
{
    const QString chave43 = QStringLiteral("5024031234567800019558001") +
                            QString::number(300 + n).rightJustified(9, QLatin1Char('0')) + QLatin1Char('1') +
                            QString::number(n).rightJustified(8, QLatin1Char('0'));
    return chave43 + QString::number(tx2::DigitoChave(chave43));
}

inline void empresaMDFe(TestDb& db, FakeManagerEDoc& servidor)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                           "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                           "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE, "
                           "VERSAO_PROCESSO_EMISSAO_MDFE) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', 'segredo', '|', 2, "
                           "'TARVO 6.0')"),
            {{QStringLiteral("P"), servidor.port()}});
    servidor.defineResposta(QStringLiteral("mdfe/status"),
                            QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nNORMAL=107 |Serviço em "
                                           "Operação|\r\n[Estatística]|"));
}
