#pragma once
// A company with two points of sale and their document-server settings, for the receipt tests:
// the fake server, the manager window the front end drives and the point of sale's connection,
// which the fixture closes with the test's database.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"

#include <gtest/gtest.h>

inline const QString kSenhaPDV = QStringLiteral("s3nha-pdv");

class CupomTeste : public ::testing::Test
{
protected:
    CupomTeste()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                               "INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE) VALUES (1, "
                               "'Mercado Central Ltda', 'Mercado Central', '12.345.678/0001-95', '28.123.456-7', "
                               "'Rua das Flores', '120', 'Centro', '79002-000', 'Campo Grande', 'MS', "
                               "'(67) 3321-4455')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (2, 'Filial Santos', '12.345.678/0002-76', 'SP', 'Santos')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (3, 'Sem PDV', '12.345.678/0003-57', 'SP', 'Santos')"));
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PDV.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                    "EDOC_SENHA, EDOC_DELIMITADOR, EDOC_MOTIVOS_CONTINGENCIA, VERSAO_XML_NFCE, VERSAO_XML, "
                    "IDENTIFICACAO_AMBIENTE_NFCE, CNPJ_RESP_TECNICO, NOME_RESP_TECNICO, EMAIL_RESP_TECNICO, "
                    "FONE_RESP_TECNICO) VALUES (1, '127.0.0.1', :P, 'PDV', 'caixa', :S, '|', "
                    "'Queda de energia; ;Sem internet ;', '4.00', '4.00', 1, '11222333000181', 'Tarvo Sistemas', "
                    "'suporte@tarvo.com.br', '6733214400')"),
                {{QStringLiteral("P"), servidor.port()}, {QStringLiteral("S"), kSenhaPDV}});
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (2, '127.0.0.2', 8081, 'SANTOS', "
                               "'loja', 'outra-senha', ';')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PARAMETROS_VENDA (CODIGO_EMPRESA, SERIE) VALUES (1, '3')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, DESCRICAO, ATIVO, "
                               "MODO_INTEGRACAO, NFCE_IMPRESSORA, FORMA_IMPRESSAO, SERIE_NOTA, "
                               "TIPO_EMISSAO_CONTINGENCIA, CONTINGENCIA_MOTIVO) VALUES (10, 1, 'Caixa 1', 1, "
                               "'ONLINE', 'EPSON-CX1', 'E', '1', 0, NULL)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, DESCRICAO, ATIVO, "
                               "MODO_INTEGRACAO, NFCE_IMPRESSORA, FORMA_IMPRESSAO, SERIE_NOTA, "
                               "TIPO_EMISSAO_CONTINGENCIA, CONTINGENCIA_MOTIVO) VALUES (11, 1, 'Caixa 2', 1, "
                               "'ONLINE', 'BEMATECH-CX2', 'M', '2', 5, 'Sem link')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, DESCRICAO) "
                               "VALUES (20, 2, 'Santos 1')"));
        // The manager's own settings of company 1, for the main-connection set-up.
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'NFE', "
                               "'fiscal', 'senha-nfe', '|')"),
                {{QStringLiteral("P"), servidor.port()}});
    }
    ~CupomTeste() override { Global_Library.reset(); }

    // The cookie of the next request to the fake server.
    QByteArray cookieEnviado()
    {
        janela.Manager->Get(QStringLiteral("nfce/modo"));
        return servidor.pedidos().back().cookie;
    }

    TestDb db;
    ScriptedDialogs dialogos;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};
