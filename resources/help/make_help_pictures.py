#!/usr/bin/env python3
"""Writes the help guide's pictures (one per topic and language) and the tour's pointer pictures as SVG.

Run from this folder after changing a caption or drawing; the SVG files are committed.
"""
from xml.sax.saxutils import escape

BRAND = "#3c268c"
INK = "#0c0033"
PALE = "#adbdcc"
CARD = "#f8f8f9"

TOPICS = ["Connect", "Library", "Navigation", "Splitscreen", "Video"]

# Title and two hint lines per topic, per picture suffix ("" = the pictures without a suffix).
CAPTIONS = {
    "": [
        ("Connect a camera", "Wi-Fi and USB cameras appear on the Cameras tab.", "Click a camera to see it live."),
        ("Your library", "Pictures and recordings are kept in the Library tab.", "Select items to upload, move or delete them."),
        ("Find your way", "Use the tabs at the top to switch screens.", "The tool bar of the live view holds every tool."),
        ("Split screen", "Show up to four cameras side by side.", "Drag a camera onto a tile to place it."),
        ("Record a video", "Press the record button in the live view.", "Press it again to stop; the video goes to the library."),
    ],
    "zh_CN": [
        ("连接摄像头", "Wi-Fi 和 USB 摄像头显示在“摄像头”页。", "点击摄像头即可查看实时画面。"),
        ("您的资料库", "图片和录像保存在“资料库”页。", "选择项目即可上传、移动或删除。"),
        ("界面导航", "使用顶部的标签切换页面。", "实时画面的工具栏包含所有工具。"),
        ("分屏", "最多可并排显示四个摄像头。", "将摄像头拖到画格中即可放置。"),
        ("录制视频", "在实时画面中按下录制按钮。", "再按一次停止，视频存入资料库。"),
    ],
    "zh_TW": [
        ("連接攝影機", "Wi-Fi 與 USB 攝影機顯示在「攝影機」頁。", "點選攝影機即可檢視即時畫面。"),
        ("您的資料庫", "圖片與錄影保存在「資料庫」頁。", "選取項目即可上傳、移動或刪除。"),
        ("介面導覽", "使用上方的標籤切換頁面。", "即時畫面的工具列包含所有工具。"),
        ("分割畫面", "最多可並排顯示四台攝影機。", "將攝影機拖曳到畫格即可放置。"),
        ("錄製影片", "在即時畫面中按下錄影按鈕。", "再按一次停止，影片存入資料庫。"),
    ],
    "es_ES": [
        ("Conectar una cámara", "Las cámaras Wi-Fi y USB aparecen en la pestaña Cámaras.", "Haz clic en una cámara para verla en directo."),
        ("Tu biblioteca", "Las fotos y grabaciones están en la pestaña Biblioteca.", "Selecciona elementos para subirlos, moverlos o borrarlos."),
        ("Orientarse", "Usa las pestañas de arriba para cambiar de pantalla.", "La barra de la vista en directo reúne todas las herramientas."),
        ("Pantalla dividida", "Muestra hasta cuatro cámaras a la vez.", "Arrastra una cámara a un recuadro para colocarla."),
        ("Grabar un vídeo", "Pulsa el botón de grabar en la vista en directo.", "Púlsalo de nuevo para parar; el vídeo va a la biblioteca."),
    ],
    "ja_JP": [
        ("カメラを接続", "Wi-Fi と USB のカメラは「カメラ」タブに表示されます。", "カメラをクリックするとライブ映像を表示します。"),
        ("ライブラリ", "写真と録画は「ライブラリ」タブに保存されます。", "項目を選んでアップロード・移動・削除できます。"),
        ("画面の移動", "上部のタブで画面を切り替えます。", "ライブ表示のツールバーにすべてのツールがあります。"),
        ("分割画面", "最大4台のカメラを並べて表示できます。", "カメラをタイルにドラッグして配置します。"),
        ("ビデオを録画", "ライブ表示で録画ボタンを押します。", "もう一度押すと停止し、ライブラリに保存されます。"),
    ],
    "ru_ru": [
        ("Подключение камеры", "Камеры Wi-Fi и USB видны на вкладке «Камеры».", "Нажмите на камеру, чтобы увидеть изображение."),
        ("Ваша библиотека", "Снимки и записи хранятся на вкладке «Библиотека».", "Выберите файлы, чтобы загрузить, переместить или удалить их."),
        ("Навигация", "Переключайте экраны вкладками вверху.", "Все инструменты — на панели живого просмотра."),
        ("Разделённый экран", "До четырёх камер одновременно.", "Перетащите камеру на ячейку, чтобы разместить её."),
        ("Запись видео", "Нажмите кнопку записи в живом просмотре.", "Нажмите ещё раз, чтобы остановить; видео попадёт в библиотеку."),
    ],
    "fr_FR": [
        ("Connecter une caméra", "Les caméras Wi-Fi et USB s'affichent dans l'onglet Caméras.", "Cliquez sur une caméra pour la voir en direct."),
        ("Votre bibliothèque", "Photos et enregistrements sont dans l'onglet Bibliothèque.", "Sélectionnez des éléments pour les envoyer, déplacer ou supprimer."),
        ("Se repérer", "Changez d'écran avec les onglets du haut.", "La barre d'outils de la vue en direct réunit tous les outils."),
        ("Écran partagé", "Affichez jusqu'à quatre caméras côte à côte.", "Faites glisser une caméra sur une case pour la placer."),
        ("Enregistrer une vidéo", "Appuyez sur le bouton d'enregistrement en vue directe.", "Appuyez de nouveau pour arrêter ; la vidéo va dans la bibliothèque."),
    ],
    "it_IT": [
        ("Collegare una telecamera", "Le telecamere Wi-Fi e USB compaiono nella scheda Telecamere.", "Fai clic su una telecamera per vederla dal vivo."),
        ("La tua libreria", "Foto e registrazioni sono nella scheda Libreria.", "Seleziona gli elementi per caricarli, spostarli o eliminarli."),
        ("Orientarsi", "Usa le schede in alto per cambiare schermata.", "La barra della vista dal vivo contiene tutti gli strumenti."),
        ("Schermo diviso", "Mostra fino a quattro telecamere affiancate.", "Trascina una telecamera su un riquadro per posizionarla."),
        ("Registrare un video", "Premi il pulsante di registrazione nella vista dal vivo.", "Premilo di nuovo per fermare; il video va nella libreria."),
    ],
    "de_DE": [
        ("Kamera verbinden", "WLAN- und USB-Kameras erscheinen im Tab Kameras.", "Klicken Sie auf eine Kamera für das Livebild."),
        ("Ihre Bibliothek", "Bilder und Aufnahmen liegen im Tab Bibliothek.", "Wählen Sie Einträge zum Hochladen, Verschieben oder Löschen."),
        ("Orientierung", "Wechseln Sie die Ansicht mit den Tabs oben.", "Die Leiste der Liveansicht enthält alle Werkzeuge."),
        ("Geteilter Bildschirm", "Bis zu vier Kameras nebeneinander zeigen.", "Ziehen Sie eine Kamera auf eine Kachel."),
        ("Video aufnehmen", "Drücken Sie in der Liveansicht die Aufnahmetaste.", "Erneut drücken beendet; das Video kommt in die Bibliothek."),
    ],
    "fi_FI": [
        ("Yhdistä kamera", "Wi-Fi- ja USB-kamerat näkyvät Kamerat-välilehdellä.", "Napsauta kameraa nähdäksesi kuvan livenä."),
        ("Kirjasto", "Kuvat ja tallenteet ovat Kirjasto-välilehdellä.", "Valitse kohteet ladattavaksi, siirrettäväksi tai poistettavaksi."),
        ("Liikkuminen", "Vaihda näkymää ylälaidan välilehdillä.", "Livenäkymän työkalupalkissa ovat kaikki työkalut."),
        ("Jaettu näyttö", "Näytä jopa neljä kameraa rinnakkain.", "Vedä kamera ruutuun sijoittaaksesi sen."),
        ("Tallenna video", "Paina livenäkymässä tallennuspainiketta.", "Paina uudelleen lopettaaksesi; video tallentuu kirjastoon."),
    ],
    "in_ID": [
        ("Hubungkan kamera", "Kamera Wi-Fi dan USB tampil di tab Kamera.", "Klik kamera untuk melihat gambar langsung."),
        ("Pustaka Anda", "Foto dan rekaman tersimpan di tab Pustaka.", "Pilih item untuk mengunggah, memindahkan, atau menghapus."),
        ("Navigasi", "Gunakan tab di atas untuk berpindah layar.", "Bilah alat tampilan langsung memuat semua alat."),
        ("Layar terbagi", "Tampilkan hingga empat kamera berdampingan.", "Seret kamera ke petak untuk menempatkannya."),
        ("Rekam video", "Tekan tombol rekam di tampilan langsung.", "Tekan lagi untuk berhenti; video masuk ke pustaka."),
    ],
}


def camera(x, y):
    return (f'<rect x="{x}" y="{y}" width="120" height="80" rx="12" fill="{BRAND}"/>'
            f'<circle cx="{x + 60}" cy="{y + 40}" r="24" fill="white"/>'
            f'<circle cx="{x + 60}" cy="{y + 40}" r="13" fill="{INK}"/>')


def drawing(topic):
    if topic == "Connect":
        arcs = "".join(f'<path d="M {360 - r} {170 - r // 2} Q 400 {150 - r} {440 + r} {170 - r // 2}" '
                       f'stroke="{BRAND}" stroke-width="8" fill="none" stroke-linecap="round"/>' for r in (10, 35, 60))
        return (camera(130, 150) + arcs +
                f'<rect x="500" y="120" width="200" height="130" rx="8" fill="{CARD}" stroke="{PALE}" stroke-width="4"/>'
                f'<rect x="470" y="250" width="260" height="14" rx="7" fill="{PALE}"/>'
                f'<rect x="520" y="140" width="160" height="90" fill="#dcd6f0"/>')
    if topic == "Library":
        tiles = "".join(f'<rect x="{150 + c * 130}" y="{110 + r * 90}" width="110" height="74" rx="6" '
                        f'fill="{"#dcd6f0" if (r + c) % 2 else CARD}" stroke="{PALE}" stroke-width="3"/>'
                        for r in range(2) for c in range(4))
        return tiles + f'<circle cx="250" cy="128" r="11" fill="{BRAND}"/>'
    if topic == "Navigation":
        tabs = "".join(f'<rect x="{210 + i * 130}" y="110" width="110" height="40" rx="20" '
                       f'fill="{BRAND if i == 0 else CARD}" stroke="{PALE}" stroke-width="3"/>' for i in range(3))
        tools = "".join(f'<circle cx="{230 + i * 68}" cy="270" r="22" fill="{CARD}" stroke="{BRAND}" stroke-width="4"/>'
                        for i in range(6))
        return tabs + f'<rect x="180" y="240" width="440" height="60" rx="30" fill="white" stroke="{PALE}" stroke-width="3"/>' + tools
    if topic == "Splitscreen":
        return "".join(f'<rect x="{200 + c * 205}" y="{95 + r * 115}" width="195" height="105" rx="6" '
                       f'fill="{CARD}" stroke="{PALE}" stroke-width="3"/>' + camera(237 + c * 205, 108 + r * 115)
                       for r in range(2) for c in range(2))
    return (f'<rect x="160" y="100" width="480" height="220" rx="10" fill="{CARD}" stroke="{PALE}" stroke-width="3"/>'
            + "".join(f'<rect x="{175 + i * 60}" y="110" width="30" height="16" rx="3" fill="{PALE}"/>' for i in range(8))
            + "".join(f'<rect x="{175 + i * 60}" y="294" width="30" height="16" rx="3" fill="{PALE}"/>' for i in range(8))
            + f'<circle cx="400" cy="210" r="46" fill="white" stroke="{BRAND}" stroke-width="6"/>'
            + '<circle cx="400" cy="210" r="28" fill="#d6263f"/>')


def picture(topic, caption):
    title, line1, line2 = (escape(t) for t in caption)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="800" height="500" viewBox="0 0 800 500">'
            f'<rect width="800" height="500" fill="white"/>{drawing(topic)}'
            f'<text x="400" y="380" font-family="Open Sans, Noto Sans CJK SC, sans-serif" font-size="30" '
            f'font-weight="bold" fill="{INK}" text-anchor="middle">{title}</text>'
            f'<text x="400" y="420" font-family="Open Sans, Noto Sans CJK SC, sans-serif" font-size="20" '
            f'fill="{INK}" text-anchor="middle">{line1}</text>'
            f'<text x="400" y="450" font-family="Open Sans, Noto Sans CJK SC, sans-serif" font-size="20" '
            f'fill="{INK}" text-anchor="middle">{line2}</text></svg>\n')


def tooltip(step):
    arrow = {1: "M 60 40 L 20 20 L 40 60 Z", 2: "M 440 40 L 480 20 L 460 60 Z", 3: "M 250 20 L 230 55 L 270 55 Z"}[step]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="500" height="260" viewBox="0 0 500 260">'
            f'<path d="{arrow}" fill="white"/>'
            f'<rect x="40" y="50" width="420" height="190" rx="14" fill="white"/>'
            f'<circle cx="250" cy="145" r="56" fill="{BRAND}"/>'
            f'<text x="250" y="166" font-family="Open Sans, sans-serif" font-size="60" font-weight="bold" '
            f'fill="white" text-anchor="middle">{step}</text></svg>\n')


def main():
    for suffix, captions in CAPTIONS.items():
        for topic, caption in zip(TOPICS, captions):
            name = f"Help_{topic}" + (f"_{suffix}" if suffix else "")
            with open(f"{name}.svg", "w", encoding="utf-8") as out:
                out.write(picture(topic, caption))
    for step in (1, 2, 3):
        with open(f"Tooltip_{step}.svg", "w", encoding="utf-8") as out:
            out.write(tooltip(step))


if __name__ == "__main__":
    main()
