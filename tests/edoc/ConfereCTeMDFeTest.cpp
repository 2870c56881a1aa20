// The CT-e and MDF-e checker on every CT-e and MDF-e golden text, and the faults it must see.
#include "ConfereCTeMDFeTX2.h"
#include "Golden.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QDir>

namespace {

QStringList linhas(const QString& texto)
{
    QStringList l = texto.split(QStringLiteral("\r\n"));
    // A line break at the end of a text leaves an empty last entry after the split. Dropping it
    // makes last() the last line with content; empty lines in the middle stay.
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The failures a check reports, without failing the test that runs it.
int falhas(const std::function<void()>& confere)
{
    ::testing::TestPartResultArray resultados;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &resultados);
        // The reporter catches failures only while it lives and only on this thread, so the check
        // runs inside this inner scope and the results are counted after it.
        confere();
    }
    return resultados.size();
}

TEST(ConfereCTeMDFe, EveryCTeAndMDFeGoldenPassesItsChecker)
{
    const QDir pasta(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden"));
    int conferidos = 0;
    // entryList gives bare file names, so the prefix alone chooses the checker.
    for (const QString& nome : pasta.entryList({QStringLiteral("cte_*.tx2"), QStringLiteral("mdfe_*.tx2")})) {
        SCOPED_TRACE(nome.toStdString());
        const QStringList texto = linhas(LeGolden(QStringLiteral(QT_TESTCASE_SOURCEDIR), nome.toUtf8().constData()));
        if (nome.startsWith(QLatin1String("cte_")))
            tx2::ConfereCTe(texto);
        else
            tx2::ConfereMDFe(texto);
        ++conferidos;
    }
    // Without this floor a wrong directory would give an empty loop, and the test would pass
    // having checked nothing.
    EXPECT_GE(conferidos, 7) << "the goldens were not found";
}

TEST(ConfereCTeMDFe, TheCheckerSeesAWrongKeyAMissingFieldAndCountsThatDisagree)
{
    const QStringList cte = linhas(GOLDEN("cte_300_normal.tx2"));
    QStringList cabecalho = linhas(GOLDEN("mdfe_lote_cabecalho.tx2"));
    // Cut to its first header, because ConfereMDFe drops the header's fields when it finds several
    // and would then compare no counts.
    cabecalho = cabecalho.mid(0, cabecalho.indexOf(QStringLiteral("salvarenviMDFe")) + 1);
    const QStringList secoes = linhas(GOLDEN("mdfe_secoes.tx2"));
    ASSERT_EQ(cabecalho.last(), QStringLiteral("salvarenviMDFe"));
    // The text comes by value, so a case spoils its own copy and the goldens stay whole for the
    // next one.
    auto troca = [](QStringList texto, const QString& de, const QString& para) {
        texto.replaceInStrings(de, para);
        return texto;
    };
    auto sem = [](QStringList texto, const QString& inicio) {
        texto.removeIf([&](const QString& l) { return l.startsWith(inicio); });
        return texto;
    };
    const struct
    {
        const char* nome;
        std::function<void()> confere;
    } casos[] = {
        {"a CT-e key's check digit", [&] { tx2::ConfereCTe(troca(cte, QStringLiteral("012013"), QStringLiteral("012014"))); }},
        {"a CT-e number other than its key's",
         [&] { tx2::ConfereCTe(troca(cte, QStringLiteral("nCT_12=1201"), QStringLiteral("nCT_12=1202"))); }},
        {"a CT-e without its program", [&] { tx2::ConfereCTe(sem(cte, QStringLiteral("verProc_20="))); }},
        {"a manifest without its program", [&] { tx2::ConfereMDFe(sem(cabecalho, QStringLiteral("verProc_17="))); }},
        {"a manifest's time without its offset",
         [&] { tx2::ConfereMDFe(troca(cabecalho, QStringLiteral("08:30:00-04:00"), QStringLiteral("08:30:00"))); }},
        // The header declares one CT and two NF-e; the sections list a CT-e, a CT, an NF-e and a note.
        {"counts that disagree with the documents listed", [&] { tx2::ConfereMDFe(cabecalho + secoes); }},
        {"a freight payment without its responsible",
         [&] { tx2::ConfereMDFe(sem(secoes, QStringLiteral("CNPJ_187="))); }},
        {"an unloading municipality without documents",
         [&] {
             // With no header here, the key and count checks don't run; the block alone makes the
             // checker look at sections, and its zero documents are the failure.
             tx2::ConfereMDFe({QStringLiteral("incluirinfMunDescarga"), QStringLiteral("cMunDescarga_46=3509502"),
                               QStringLiteral("salvarinfMunDescarga")});
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Any number above zero will do, since one change can trip several checks: a new last
        // digit in the key disagrees with both the computed digit and cDV_16.
        EXPECT_GT(falhas(c.confere), 0);
    }
}

} // namespace
