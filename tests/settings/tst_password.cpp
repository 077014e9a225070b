// The settings password as it is stored: salted hashes that verify exactly the password they
// were made from, and plain texts of older files compared whole.
#include "app/settings/password.h"

#include <QtTest>

// Each slot ending in _data supplies rows to the slot of the same name without the suffix, which
// QtTest runs once per row.
class PasswordTest : public QObject {
    Q_OBJECT
  private slots:
    void hashVerifiesOnlyItsPassword_data();
    void hashVerifiesOnlyItsPassword();
    void hashIsSalted();
    void plainTextComparesExactly_data();
    void plainTextComparesExactly();
    void brokenHashVerifiesNothing_data();
    void brokenHashVerifiesNothing();
};

void PasswordTest::hashVerifiesOnlyItsPassword_data() {
    // Each hash or check costs a fifth of a second here, so the rows are few and pointed.
    QTest::addColumn<QString>("password");
    // Each entry in others is a near miss that must not verify against the hash: a trailing blank,
    // a change of case, or the text cut off at the zero character.
    QTest::addColumn<QStringList>("others");
    QTest::newRow("starter") << QStringLiteral("926") << QStringList{"926 "};
    QTest::newRow("letters") << QStringLiteral("Secret") << QStringList{"secret", "Secret "};
    // An empty but non-null string, so the hash is made from a real empty text; its only near miss
    // is a single blank.
    QTest::newRow("empty") << QString(QLatin1String("")) << QStringList{" "};
    // A zero character is part of the password, not its end.
    QTest::newRow("chinese, blanks, zero")
        << QStringLiteral("校长 密码 ").insert(4, QChar(0)) << QStringList{"校长 密"};
}

void PasswordTest::hashVerifiesOnlyItsPassword() {
    QFETCH(QString, password);
    QFETCH(QStringList, others);

    // An empty optional means hashing failed, which the QVERIFY below reports.
    const std::optional<QString> hash = app::hashPassword(password);
    QVERIFY(hash);
    QVERIFY(hash->startsWith(QLatin1String("$argon2id$")));
    // isPasswordHash has to recognize hashPassword's own output, because passwordMatches treats
    // anything else as plain text.
    QVERIFY(app::isPasswordHash(*hash));
    // An empty password is contained in every string, and a very short one could appear in the
    // encoded salt or hash by chance, so the check runs only from three characters up.
    if (password.size() >= 3)
        QVERIFY(!hash->contains(password));
    QVERIFY(app::passwordMatches(password, *hash));
    for (const QString& other : others)
        QVERIFY2(!app::passwordMatches(other, *hash), qPrintable(other));
}

void PasswordTest::hashIsSalted() {
    const std::optional<QString> first = app::hashPassword(QStringLiteral("926"));
    const std::optional<QString> second = app::hashPassword(QStringLiteral("926"));
    QVERIFY(first && second);
    // Two hashes of the same text differ, so each call draws its own salt, and the second hash
    // still verifies.
    QVERIFY(*first != *second);
    QVERIFY(app::passwordMatches(QStringLiteral("926"), *second));
}

// The plain stored values are compared whole. There is no trimming, no case folding and no width
// folding: full-width digits are different characters.
void PasswordTest::plainTextComparesExactly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "926"
                          << "926" << true;
    QTest::newRow("trailing blank") << "926"
                                    << "926 " << false;
    QTest::newRow("leading blank") << "926"
                                   << " 926" << false;
    QTest::newRow("stored with a blank") << "926 "
                                         << "926" << false;
    QTest::newRow("other case") << "Abc"
                                << "abc" << false;
    QTest::newRow("prefix") << "926"
                            << "92" << false;
    QTest::newRow("empty entry") << "926"
                                 << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
    // A null stored value and an empty entry count as equal, so a missing field behaves like an
    // empty password.
    QTest::newRow("missing equals empty") << QString() << QString(QLatin1String("")) << true;
    QTest::newRow("empty stored, entry given") << ""
                                               << "0" << false;
    QTest::newRow("full-width digits") << "926"
                                       << "９２６" << false;
}

void PasswordTest::plainTextComparesExactly() {
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    QFETCH(bool, matches);
    // None of these stored values has the hash form, so only the plain comparison is exercised.
    QVERIFY(!app::isPasswordHash(stored));
    QCOMPARE(app::passwordMatches(entry, stored), matches);
}

void PasswordTest::brokenHashVerifiesNothing_data() {
    QTest::addColumn<QString>("stored");
    // Each value carries the prefix but cannot be decoded; the last one is 510 characters long.
    QTest::newRow("prefix only") << "$argon2";
    QTest::newRow("garbage") << "$argon2id$v=19$garbage";
    QTest::newRow("cut short") << "$argon2id$v=19$m=65536,t=2,p=1$3kTf1P0Q";
    QTest::newRow("too long") << QStringLiteral("$argon2id$") + QString(500, QLatin1Char('A'));
}

void PasswordTest::brokenHashVerifiesNothing() {
    QFETCH(QString, stored);
    // Because these values are classed as hashes, they never fall back to plain comparison, so
    // even the stored text typed back in does not match.
    QVERIFY(app::isPasswordHash(stored));
    for (const QString& entry : {QString(), QStringLiteral("926"), stored})
        QVERIFY(!app::passwordMatches(entry, stored));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PasswordTest)
#include "tst_password.moc"
