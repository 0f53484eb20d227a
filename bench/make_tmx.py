#!/usr/bin/env python3
"""Writes a synthetic TMX file of N units in four languages (en, de, fr, ja) for benchmarks.

Sentences of 6-20 words are drawn from small word lists per language with a fixed seed, so
the same arguments always give the same file. About 5% of the segments carry inline tags.

    make_tmx.py --units 1000000 --seed 1 -o /tmp/bench-1m.tmx
"""

import argparse
import random
import sys
from xml.sax.saxutils import escape

# A few words hold "&" or "<" so that escaping is exercised, as in real memories.
WORDS = {
    "en": """the a file cannot be saved because disk is full please try again later open window
        select new document settings changes were applied to all selected items user account
        password has expired enter your name and address click here continue cancel delete
        print preview page report error message network connection lost server not found
        update available install now restart required download completed successfully list
        view table row column value invalid format date time language source target text
        search replace find next previous copy paste undo redo help about version license
        Q&A R&D <none> this that with from for on in by of or if when only every each
        customer order invoice payment shipping address product price quantity total""",
    "de": """die der das Datei konnte nicht gespeichert werden weil Datenträger voll ist bitte
        später erneut versuchen öffnen Fenster Änderungen wurden übernommen für alle
        ausgewählten Einträge Benutzerkonto Passwort abgelaufen geben Sie Ihren Namen und
        Anschrift ein klicken hier fortfahren abbrechen löschen drucken Vorschau Seite Bericht
        Fehlermeldung Netzwerkverbindung unterbrochen Server gefunden Aktualisierung verfügbar
        jetzt installieren Neustart erforderlich Herunterladen erfolgreich abgeschlossen Liste
        Ansicht Tabelle Zeile Spalte Wert ungültig Format Datum Uhrzeit Sprache Größe Maß
        Straße schließen Grüße groß süß Übersicht Überprüfung Schlüssel Einstellungen mit von
        zu auf bei über unter nach vor Kunde Bestellung Rechnung Zahlung Versand Menge Preis""",
    "fr": """le la les fichier n'a pas pu être enregistré car disque est plein veuillez réessayer
        plus tard ouvrir fenêtre écran réglages modifications ont été appliquées à tous
        éléments sélectionnés compte utilisateur mot de passe expiré saisissez votre nom et
        adresse cliquez ici continuer annuler supprimer imprimer aperçu page rapport message
        d'erreur connexion réseau perdue serveur introuvable mise à jour disponible installer
        maintenant redémarrage nécessaire téléchargement terminé avec succès liste vue tableau
        ligne colonne valeur non valide format date heure langue source cible texte
        rechercher remplacer suivant précédent copier coller aide à propos version licence
        client commande facture paiement livraison produit prix quantité où déjà très
        français créé élevé âge tâche naïf Noël cœur sœur garçon leçon reçu""",
    # Japanese runs its words together; particles are words of their own here.
    "ja": """ファイル を 保存 できません でした ディスク が いっぱい です 後 で もう一度 お試し
        ください 新しい 文書 設定 変更 画面 選択 した 項目 に 適用 されました ユーザー
        アカウント パスワード の 有効期限 が 切れました 名前 と 住所 を 入力 して ここ を
        クリック 続行 キャンセル 削除 印刷 プレビュー ページ レポート エラー メッセージ
        ネットワーク 接続 が 失われました サーバー が 見つかりません 更新 利用可能 今すぐ
        インストール 再起動 が 必要 です ダウンロード が 完了 しました 一覧 表示 表 行 列
        値 が 無効 です 形式 日付 時刻 言語 原文 訳文 検索 置換 次 前 コピー 貼り付け
        元に戻す やり直し ヘルプ バージョン ライセンス 顧客 注文 請求書 支払い 配送 製品
        価格 数量 合計 は も から まで 中 上 下 東京 大阪 会社 情報 確認 登録 管理 機能""",
}

END_MARKS = {"en": ".?!", "de": ".?!", "fr": ".?!", "ja": "。？！"}
SEPARATOR = {"en": " ", "de": " ", "fr": " ", "ja": ""}
TAGGED_SHARE = 0.05


def word_table(text):
    # 256 entries, so that one random byte picks a word; cycling the list to fill them makes its
    # first (common) words more frequent. Escaped once here, not per sentence.
    words = [escape(w) for w in text.split()]
    return tuple(words[i % len(words)] for i in range(256))


class SentenceMaker:
    def __init__(self, rng):
        self.random = rng.random
        self.randbytes = rng.randbytes
        self.languages = [(lang, word_table(text).__getitem__, SEPARATOR[lang], END_MARKS[lang])
                          for lang, text in WORDS.items()]

    def word_count(self):
        # 6-20 words, shorter sentences more often (mean about 10.5); min() for random() == 0.
        return min(20, 6 + int(15 * (1 - self.random() ** 0.5)))

    def sentence(self, word, separator, marks):
        words = map(word, self.randbytes(self.word_count()))
        if self.random() < TAGGED_SHARE:
            words = add_inline_tags(self.random, list(words))
        text = separator.join(words)
        if separator and text[0] != "<":  # capitalize, unless a tag comes first
            text = text[0].upper() + text[1:]
        return text + marks[int(self.random() * len(marks))]

    def date(self):
        # 2015-2026; the 28th at the latest, which every month has.
        r = self.random
        return "%04d%02d%02dT%02d%02d%02dZ" % (2015 + int(r() * 12), 1 + int(r() * 12), 1 + int(r() * 28),
                                               int(r() * 24), int(r() * 60), int(r() * 60))

    def unit(self, tuid):
        created = self.date()
        parts = ['  <tu tuid="%d" creationdate="%s" changedate="%s">\n' % (tuid, created, created)]
        for lang, word, separator, marks in self.languages:
            parts.append('   <tuv xml:lang="%s"><seg>%s</seg></tuv>\n' % (lang, self.sentence(word, separator, marks)))
        parts.append("  </tu>\n")
        return "".join(parts)


def add_inline_tags(random, words):
    if random() < 0.5:
        words.insert(int(random() * (len(words) + 1)), '<ph x="1"/>')
        return words
    first = int(random() * len(words))
    last = min(first + int(random() * 3), len(words) - 1)
    words[first] = '<bpt i="1">&lt;b&gt;</bpt>' + words[first]
    words[last] = words[last] + '<ept i="1">&lt;/b&gt;</ept>'
    return words


HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4">
 <header creationtool="make_tmx" srclang="en" datatype="plaintext" segtype="sentence" adminlang="en" \
o-tmf="none" creationtoolversion="1"/>
 <body>
"""
TAIL = " </body>\n</tmx>\n"
BATCH = 10_000  # units joined before each write


def write_tmx(out, units, seed):
    maker = SentenceMaker(random.Random(seed))
    out.write(HEAD)
    for start in range(1, units + 1, BATCH):
        out.write("".join(map(maker.unit, range(start, min(start + BATCH, units + 1)))))
    out.write(TAIL)


def main():
    parser = argparse.ArgumentParser(description="Write a synthetic four-language TMX file.")
    parser.add_argument("--units", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True, help="file to write ('-' for standard output)")
    args = parser.parse_args()
    if args.units < 0:
        parser.error("--units must not be negative")
    if args.output == "-":
        write_tmx(sys.stdout, args.units, args.seed)
        return
    with open(args.output, "w", encoding="utf-8", newline="\n", buffering=1 << 20) as out:
        write_tmx(out, args.units, args.seed)


if __name__ == "__main__":
    main()
