<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>App</name>
    <message>
        <source>Active username is %1</source>
        <translation>Aktiivinen käyttäjätunnus on %1</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ei mitään)</translation>
    </message>
    <message>
        <source>- Unit settings changed</source>
        <translation>- Yksikköasetukset muuttuivat</translation>
    </message>
    <message>
        <source>- Data resolution changed</source>
        <translation>- Datan resoluutio muuttui</translation>
    </message>
    <message>
        <source>- Data smoothing changed</source>
        <translation>- Datan tasoitus muuttui</translation>
    </message>
    <message>
        <source>- Vertical scaling changed</source>
        <translation>- Pystysuuntainen skaalaus muuttui</translation>
    </message>
    <message>
        <source>- Geo data path changed</source>
        <translation>- Paikkatietojen hakemisto muuttui</translation>
    </message>
    <message>
        <source>- 3d data path changed</source>
        <translation>- 3D-datan hakemisto muuttui</translation>
    </message>
    <message>
        <source>- 2d data path changed</source>
        <translation>- 2D-datan hakemisto muuttui</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>km</source>
        <translation>km</translation>
    </message>
    <message>
        <source>NM</source>
        <translation>mpk</translation>
    </message>
    <message>
        <source>Visualizing 2D data failed:</source>
        <translation>2D-datan visualisointi epäonnistui:</translation>
    </message>
    <message>
        <source>Visualizing 3D data failed:</source>
        <translation>3D-datan visualisointi epäonnistui:</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>Default</source>
        <translation>Oletus</translation>
    </message>
</context>
<context>
    <name>Datalib</name>
    <message>
        <source>Requested data not available.</source>
        <translation>Pyydettyä dataa ei ole saatavilla.</translation>
    </message>
    <message>
        <source>(No data loaded)</source>
        <translation>(Dataa ei ole ladattu)</translation>
    </message>
    <message>
        <source>Converting terrain data, please wait...</source>
        <translation>Muunnetaan maastodataa, odota hetki...</translation>
    </message>
    <message>
        <source>%1  terrain files converted!</source>
        <translation>%1  maastotiedostoa muunnettu!</translation>
    </message>
    <message>
        <source>- Converting terrain block: </source>
        <translation>- Muunnetaan maastolohkoa: </translation>
    </message>
    <message>
        <source>covers %1 km across, more than %2 km</source>
        <translation>ulottuu %1 km:n levyiselle alueelle, yli %2 km</translation>
    </message>
    <message>
        <source>holds %1 samples, more than %2</source>
        <translation>sisältää %1 näytettä, yli %2</translation>
    </message>
    <message>
        <source>Product file refused: %1</source>
        <translation>Tuotetiedosto hylätty: %1</translation>
    </message>
</context>
<context>
    <name>DisplayStateManager</name>
    <message>
        <source>Display state manager</source>
        <translation>Näyttötilojen hallinta</translation>
    </message>
    <message>
        <source>Available display state presets</source>
        <translation>Tallennetut näyttötilat</translation>
    </message>
    <message>
        <source>Remove selected display state preset</source>
        <translation>Poista valittu näyttötila</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Set current values to selected display preset</source>
        <translation>Ota valittu näyttötila käyttöön</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
    <message>
        <source>Save current display state as:</source>
        <translation>Tallenna nykyinen näyttötila nimellä:</translation>
    </message>
    <message>
        <source>Add new display state preset</source>
        <translation>Lisää uusi näyttötila</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
    <message>
        <source>Save values and use selected display state preset</source>
        <translation>Tallenna muutokset ja käytä valittua näyttötilaa</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sulje</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZEVA3D</source>
        <translation>ZEVA3D</translation>
    </message>
    <message>
        <source>Display mode:</source>
        <translation>Toimintatila:</translation>
    </message>
    <message>
        <source>Switch between live and archive mode</source>
        <translation>Vaihda reaaliaikatilan ja arkistotilan välillä</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Reaaliaika</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Arkisto</translation>
    </message>
    <message>
        <source>Radar site:</source>
        <translation>Tutka:</translation>
    </message>
    <message>
        <source>Select radar site</source>
        <translation>Valitse tutka</translation>
    </message>
    <message>
        <source>Data id</source>
        <translation>Datan tunniste</translation>
    </message>
    <message>
        <source>Expand/collapse group</source>
        <translation>Avaa/sulje ryhmä</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Radar layers</source>
        <translation>Tutkatasot</translation>
    </message>
    <message>
        <source>Toggle layer visibility</source>
        <translation>Näytä/piilota taso</translation>
    </message>
    <message>
        <source>Toggle opacity slider</source>
        <translation>Näytä/piilota peittävyyden säädin</translation>
    </message>
    <message>
        <source>3D radar group opacity</source>
        <translation>3D-tutkaryhmän peittävyys</translation>
    </message>
    <message>
        <source>Volume outline guide</source>
        <translation>Tilavuuden reunakehys</translation>
    </message>
    <message>
        <source>Volume outline opacity</source>
        <translation>Reunakehyksen peittävyys</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>3D radar product opacity</source>
        <translation>3D-tutkatuotteen peittävyys</translation>
    </message>
    <message>
        <source>2D:</source>
        <translation>2D:</translation>
    </message>
    <message>
        <source>2D radar product opacity</source>
        <translation>2D-tutkatuotteen peittävyys</translation>
    </message>
    <message>
        <source>GEO layers</source>
        <translation>Karttatasot</translation>
    </message>
    <message>
        <source>3D terrain</source>
        <translation>3D-maasto</translation>
    </message>
    <message>
        <source>Lat/lon grid</source>
        <translation>Koordinaattiverkko</translation>
    </message>
    <message>
        <source>Radar range rings</source>
        <translation>Tutkan etäisyysrenkaat</translation>
    </message>
    <message>
        <source>2D radar rings opacity</source>
        <translation>Etäisyysrenkaiden peittävyys</translation>
    </message>
    <message>
        <source>Landmark labels</source>
        <translation>Paikannimet</translation>
    </message>
    <message>
        <source>Display state:</source>
        <translation>Näyttötila:</translation>
    </message>
    <message>
        <source>Manage display states</source>
        <translation>Hallitse näyttötiloja</translation>
    </message>
    <message>
        <source>View angle:</source>
        <translation>Katselukulma:</translation>
    </message>
    <message>
        <source>Manage view angles</source>
        <translation>Hallitse katselukulmia</translation>
    </message>
    <message>
        <source>History log window</source>
        <translation>Historialoki</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Tiedosto</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Muokkaa</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Näytä</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Työkalurivi</translation>
    </message>
    <message>
        <source>Play/pause animation sequence</source>
        <translation>Toista/keskeytä animaatio</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <translation>Edellinen kuva</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Seuraava kuva</translation>
    </message>
    <message>
        <source>0000-00-00 00:00</source>
        <translation>0000-00-00 00:00</translation>
    </message>
    <message>
        <source>Animation sequence position control</source>
        <translation>Animaation kohdan säädin</translation>
    </message>
    <message>
        <source>Frame: 12/34</source>
        <translation>Kuva: 12/34</translation>
    </message>
    <message>
        <source>Expand/collapse animation settings</source>
        <translation>Näytä/piilota animaation asetukset</translation>
    </message>
    <message>
        <source>Time span:</source>
        <translation>Aikaväli:</translation>
    </message>
    <message>
        <source>Select animation time span</source>
        <translation>Valitse animaation aikaväli</translation>
    </message>
    <message>
        <source>3 hours</source>
        <translation>3 tuntia</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6 tuntia</translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation>12 tuntia</translation>
    </message>
    <message>
        <source>24 hours</source>
        <translation>24 tuntia</translation>
    </message>
    <message>
        <source>Frame interval:</source>
        <translation>Kuvaväli:</translation>
    </message>
    <message>
        <source>Select animation frame interval</source>
        <translation>Valitse animaation kuvaväli</translation>
    </message>
    <message>
        <source>5 mins</source>
        <translation>5 min</translation>
    </message>
    <message>
        <source>15 mins</source>
        <translation>15 min</translation>
    </message>
    <message>
        <source>30 mins</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>60 mins</source>
        <translation>60 min</translation>
    </message>
    <message>
        <source>Animation speed:</source>
        <translation>Nopeus:</translation>
    </message>
    <message>
        <source>Select animation speed</source>
        <translation>Valitse animaation nopeus</translation>
    </message>
    <message>
        <source>Fastest</source>
        <translation>Nopein</translation>
    </message>
    <message>
        <source>1 sec</source>
        <translation>1 s</translation>
    </message>
    <message>
        <source>3 secs</source>
        <translation>3 s</translation>
    </message>
    <message>
        <source>5 secs</source>
        <translation>5 s</translation>
    </message>
    <message>
        <source>10 secs</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>Looping:</source>
        <translation>Jatkuva toisto:</translation>
    </message>
    <message>
        <source>Select animation loop mode</source>
        <translation>Valitse, toistetaanko animaatio jatkuvasti</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Pois</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Päällä</translation>
    </message>
    <message>
        <source>&amp;Export tool</source>
        <translation>&amp;Vientityökalu</translation>
    </message>
    <message>
        <source>Export tool - background output is stopped</source>
        <translation>Vientityökalu - taustatulostus on pysäytetty</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Lopeta</translation>
    </message>
    <message>
        <source>Open 3D data</source>
        <translation>Avaa 3D-data</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Asetukset</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sulje</translation>
    </message>
    <message>
        <source>Product information</source>
        <translation>Tuotetiedot</translation>
    </message>
    <message>
        <source>Cursor tool</source>
        <translation>Kohdistintyökalu</translation>
    </message>
    <message>
        <source>Hide floats</source>
        <translation>Piilota irrotetut ikkunat</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ohje</translation>
    </message>
    <message>
        <source>Animation toolbar</source>
        <translation>Animaatiotyökalurivi</translation>
    </message>
    <message>
        <source>File toolbar</source>
        <translation>Tiedostotyökalurivi</translation>
    </message>
    <message>
        <source>Dialog toolbar</source>
        <translation>Ikkunatyökalurivi</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Koko näyttö</translation>
    </message>
    <message>
        <source>Toggle full/normal screen</source>
        <translation>Vaihda koko näytön ja normaalin ikkunan välillä</translation>
    </message>
    <message>
        <source>Extra window</source>
        <translation>Lisäikkuna</translation>
    </message>
    <message>
        <source>Open extra 3D popup window.</source>
        <translation>Avaa erillinen 3D-lisäikkuna.</translation>
    </message>
    <message>
        <source>Morvane ZEVA Volumer</source>
        <translation>Morvane ZEVA Volumer</translation>
    </message>
</context>
<context>
    <name>VTK</name>
    <message>
        <source>Heading</source>
        <translation>Suunta</translation>
    </message>
    <message>
        <source>N</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Home: </source>
        <translation>Koti: </translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Oma piste</translation>
    </message>
</context>
<context>
    <name>ViewAngleManager</name>
    <message>
        <source>View angle manager</source>
        <translation>Katselukulmien hallinta</translation>
    </message>
    <message>
        <source>Available view angle presets</source>
        <translation>Tallennetut katselukulmat</translation>
    </message>
    <message>
        <source>Remove selected view angle preset</source>
        <translation>Poista valittu katselukulma</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Set current values to selected view angle preset</source>
        <translation>Ota valittu katselukulma käyttöön</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
    <message>
        <source>Save current view angle as:</source>
        <translation>Tallenna nykyinen katselukulma nimellä:</translation>
    </message>
    <message>
        <source>Add new view angle preset</source>
        <translation>Lisää uusi katselukulma</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
    <message>
        <source>Save values and use selected view angle preset</source>
        <translation>Tallenna muutokset ja käytä valittua katselukulmaa</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sulje</translation>
    </message>
</context>
<context>
    <name>ZEVACursorToolDialog</name>
    <message>
        <source>Cursor tool</source>
        <translation>Kohdistintyökalu</translation>
    </message>
</context>
<context>
    <name>ZEVACursorToolDialogClass</name>
    <message>
        <source>Cursor Tool</source>
        <translation>Kohdistintyökalu</translation>
    </message>
    <message>
        <source>Home point</source>
        <translation>Kotipiste</translation>
    </message>
    <message>
        <source>North/south:</source>
        <translation>Pohjoinen/etelä:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Teksti</translation>
    </message>
    <message>
        <source>Distance from home to north</source>
        <translation>Etäisyys kotipisteestä pohjoiseen</translation>
    </message>
    <message>
        <source>East/west:</source>
        <translation>Itä/länsi:</translation>
    </message>
    <message>
        <source>Distance from home to east</source>
        <translation>Etäisyys kotipisteestä itään</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Etäisyys:</translation>
    </message>
    <message>
        <source>Distance from home to cursor on ground level</source>
        <translation>Etäisyys kotipisteestä kohdistimeen maanpinnan tasossa</translation>
    </message>
    <message>
        <source>Slant:</source>
        <translation>Vinoetäisyys:</translation>
    </message>
    <message>
        <source>Length of direct vector from home to cursor</source>
        <translation>Suora etäisyys kotipisteestä kohdistimeen</translation>
    </message>
    <message>
        <source>Bearing:</source>
        <translation>Suuntima:</translation>
    </message>
    <message>
        <source>Bearing from home to cursor</source>
        <translation>Suuntima kotipisteestä kohdistimeen</translation>
    </message>
    <message>
        <source>Elevation:</source>
        <translation>Korkeuskulma:</translation>
    </message>
    <message>
        <source>Cursor elevation from home point</source>
        <translation>Kohdistimen korkeuskulma kotipisteestä</translation>
    </message>
    <message>
        <source>Home:</source>
        <translation>Koti:</translation>
    </message>
    <message>
        <source>Select home point</source>
        <translation>Valitse kotipiste</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Sijainti:</translation>
    </message>
    <message>
        <source>00.000 N 00.000 E</source>
        <translation>00.000 N 00.000 E</translation>
    </message>
    <message>
        <source>Home point location</source>
        <translation>Kotipisteen sijainti</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Korkeus:</translation>
    </message>
    <message>
        <source>Set custom home point to cursor position</source>
        <translation>Aseta oma kotipiste kohdistimen kohtaan</translation>
    </message>
    <message>
        <source>Set home with cursor</source>
        <translation>Aseta koti kohdistimella</translation>
    </message>
    <message>
        <source>Tip: Use SHIFT key to move the cursor pointer along one axis only.</source>
        <translation>Vihje: SHIFT-näppäin painettuna kohdistin liikkuu vain yhden akselin suuntaan.</translation>
    </message>
    <message>
        <source>Data color at cursor</source>
        <translation>Datan väri kohdistimen kohdalla</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Arvo:</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>NA</translation>
    </message>
    <message>
        <source>Data value at cursor</source>
        <translation>Datan arvo kohdistimen kohdalla</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>yksikkö</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Korkeus:</translation>
    </message>
    <message>
        <source>Cursor elevation from sea level</source>
        <translation>Kohdistimen korkeus merenpinnasta</translation>
    </message>
    <message>
        <source>Lat/Lon:</source>
        <translation>Lev./pit.:</translation>
    </message>
    <message>
        <source>lat</source>
        <translation>lev.</translation>
    </message>
    <message>
        <source>Cursor location</source>
        <translation>Kohdistimen sijainti</translation>
    </message>
    <message>
        <source>lon</source>
        <translation>pit.</translation>
    </message>
    <message>
        <source>Terrain
elevation:</source>
        <translation>Maaston
korkeus:</translation>
    </message>
    <message>
        <source>elevation</source>
        <translation>korkeus</translation>
    </message>
    <message>
        <source>Ground elevation at cursor</source>
        <translation>Maanpinnan korkeus kohdistimen kohdalla</translation>
    </message>
    <message>
        <source>Expand/collapse dialog</source>
        <translation>Laajenna/pienennä ikkuna</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>ZEVADataSelectionDialog</name>
    <message>
        <source>3D data selector</source>
        <translation>3D-datan valinta</translation>
    </message>
</context>
<context>
    <name>ZEVADataSelectionDialogClass</name>
    <message>
        <source>ZEVADataSelectionDialog</source>
        <translation>ZEVADataSelectionDialog</translation>
    </message>
    <message>
        <source>Available data files</source>
        <translation>Saatavilla olevat datatiedostot</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Cancel opening data file</source>
        <translation>Peruuta datatiedoston avaaminen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Open selected data file</source>
        <translation>Avaa valittu datatiedosto</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZEVADataType</name>
    <message>
        <source>Not available</source>
        <translation>Ei saatavilla</translation>
    </message>
    <message>
        <source>Reflectivity</source>
        <translation>Heijastavuus</translation>
    </message>
    <message>
        <source>Spectrum width</source>
        <translation>Spektrin leveys</translation>
    </message>
    <message>
        <source>Rainfall rate</source>
        <translation>Sadeintensiteetti</translation>
    </message>
    <message>
        <source>Radial velocity</source>
        <translation>Radiaalinopeus</translation>
    </message>
</context>
<context>
    <name>ZEVADiskSpaceIndicator</name>
    <message>
        <source>Disk space used more than %1%</source>
        <translation>Levytilaa käytössä yli %1%</translation>
    </message>
    <message>
        <source>  - path: %1</source>
        <translation>  - polku: %1</translation>
    </message>
    <message>
        <source>Disk space information not available</source>
        <translation>Levytilan tietoja ei ole saatavilla</translation>
    </message>
    <message>
        <source>of disk space is used</source>
        <translation>levytilasta on käytössä</translation>
    </message>
</context>
<context>
    <name>ZEVADoubleModeDialog</name>
    <message>
        <source>(No data loaded.)</source>
        <translation>(Dataa ei ole ladattu.)</translation>
    </message>
    <message>
        <source>(No data loaded)</source>
        <translation>(Dataa ei ole ladattu)</translation>
    </message>
</context>
<context>
    <name>ZEVADoubleModeDialogClass</name>
    <message>
        <source>ZEVA Volumer Extra window</source>
        <translation>ZEVA Volumer - lisäikkuna</translation>
    </message>
</context>
<context>
    <name>ZEVAExportWindowDialog</name>
    <message>
        <source>Invalid directory: %1</source>
        <translation>Virheellinen hakemisto: %1</translation>
    </message>
    <message>
        <source>Export window</source>
        <translation>Vientiikkuna</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Tulosta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Save as image</source>
        <translation>Tallenna kuvana</translation>
    </message>
    <message>
        <source>Current display</source>
        <translation>Nykyinen näkymä</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Tallenna tiedosto</translation>
    </message>
    <message>
        <source>Failed to save screen snapshot to file %1</source>
        <translation>Kuvakaappauksen tallennus tiedostoon %1 epäonnistui</translation>
    </message>
    <message>
        <source>Screen snapshot not saved</source>
        <translation>Kuvakaappausta ei tallennettu</translation>
    </message>
    <message>
        <source>Screen snapshot saved to file.</source>
        <translation>Kuvakaappaus tallennettu tiedostoon.</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Tulosta kuva</translation>
    </message>
    <message>
        <source>Failed to print snapshot to %1</source>
        <translation>Kuvakaappauksen tulostus kohteeseen %1 epäonnistui</translation>
    </message>
    <message>
        <source>Printing snapshot to %1</source>
        <translation>Tulostetaan kuvakaappausta kohteeseen %1</translation>
    </message>
    <message>
        <source>Default settings</source>
        <translation>Oletusasetukset</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Background settings not writable.</source>
        <translation>Taustapalvelun asetuksiin ei voi kirjoittaa.</translation>
    </message>
    <message>
        <source>Cannot access background settings</source>
        <translation>Taustapalvelun asetuksia ei voi käyttää</translation>
    </message>
    <message>
        <source>Errors exist - not saved</source>
        <translation>Virheitä - ei tallennettu</translation>
    </message>
    <message>
        <source>Background settings could not be saved</source>
        <translation>Taustapalvelun asetuksia ei voitu tallentaa</translation>
    </message>
    <message>
        <source>Failed to copy settings!</source>
        <translation>Asetusten kopiointi epäonnistui!</translation>
    </message>
    <message>
        <source>Rendering settings copied successfully</source>
        <translation>Piirtoasetukset kopioitu onnistuneesti</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Valitse tulostehakemisto</translation>
    </message>
</context>
<context>
    <name>ZEVAExportWindowDialogClass</name>
    <message>
        <source>ZEVAExportWindowDialog</source>
        <translation>Vientiikkuna</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Kuvakaappaus</translation>
    </message>
    <message>
        <source>Image Preview</source>
        <translation>Kuvan esikatselu</translation>
    </message>
    <message>
        <source>Image Settings</source>
        <translation>Kuvan asetukset</translation>
    </message>
    <message>
        <source>Include color bar to print/save image</source>
        <translation>Liitä väriasteikko tulostettavaan/tallennettavaan kuvaan</translation>
    </message>
    <message>
        <source>Color bar</source>
        <translation>Väriasteikko</translation>
    </message>
    <message>
        <source>Include legend text to print/save image</source>
        <translation>Liitä selitetekstit tulostettavaan/tallennettavaan kuvaan</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Selite</translation>
    </message>
    <message>
        <source>Include bearing hint to print/save image</source>
        <translation>Liitä suuntaosoitin tulostettavaan/tallennettavaan kuvaan</translation>
    </message>
    <message>
        <source>Compass</source>
        <translation>Kompassi</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Koko:</translation>
    </message>
    <message>
        <source>Select size of saved image</source>
        <translation>Valitse tallennettavan kuvan koko</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Muoto:</translation>
    </message>
    <message>
        <source>Select image format of saved image</source>
        <translation>Valitse tallennettavan kuvan tiedostomuoto</translation>
    </message>
    <message>
        <source>Background output</source>
        <translation>Taustatuotanto</translation>
    </message>
    <message>
        <source>This tab is for controlling the background image generation process. When active, the background process automatically generates visualizations from incoming data into its output directory.</source>
        <translation>Tällä välilehdellä ohjataan taustalla toimivaa kuvantuotantoa. Kun se on käytössä, taustaprosessi tuottaa saapuvasta datasta automaattisesti visualisoinnit tulostehakemistoonsa.</translation>
    </message>
    <message>
        <source>First define presets for display state and view angle in the main window, as well as product rendering settings using the product information tool. Then copy your settings to background process using the button below.</source>
        <translation>Määritä ensin pääikkunassa näyttötilan ja katselukulman esiasetukset sekä tuotetietotyökalulla tuotteen piirtoasetukset. Kopioi sitten asetuksesi taustaprosessille alla olevalla painikkeella.</translation>
    </message>
    <message>
        <source>Copy current rendering settings and presets to background task. This does not change interactive settings.</source>
        <translation>Kopioi nykyiset piirtoasetukset ja esiasetukset taustatehtävälle. Tämä ei muuta interaktiivisia asetuksia.</translation>
    </message>
    <message>
        <source>Copy settings to background</source>
        <translation>Kopioi asetukset taustalle</translation>
    </message>
    <message>
        <source>After you have copied settings to background, you can select active presets and set image parameters below.  Note that preset lists come from background settings. Image generation starts when the check box is checked and the dialog accepted.  If you do not have privileges to change background settings these fields are inactive. </source>
        <translation>Kun olet kopioinut asetukset taustalle, voit valita alla käytettävät esiasetukset ja kuvan parametrit.  Huomaa, että esiasetuslistat tulevat taustapalvelun asetuksista. Kuvantuotanto alkaa, kun valintaruutu on valittu ja ikkuna hyväksytty.  Jos sinulla ei ole oikeuksia muuttaa taustapalvelun asetuksia, nämä kentät eivät ole käytettävissä. </translation>
    </message>
    <message>
        <source>Enable/disable background image generation.</source>
        <translation>Ota taustakuvantuotanto käyttöön tai pois käytöstä.</translation>
    </message>
    <message>
        <source>Activate background image generation.</source>
        <translation>Käynnistä taustakuvantuotanto.</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Hakemisto:</translation>
    </message>
    <message>
        <source>Output directory for background generated images</source>
        <translation>Taustalla tuotettujen kuvien tulostehakemisto</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Selaa</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Kuva:</translation>
    </message>
    <message>
        <source>File format of output images</source>
        <translation>Tuotettujen kuvien tiedostomuoto</translation>
    </message>
    <message>
        <source>Image size for output images</source>
        <translation>Tuotettujen kuvien koko</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Display state:</source>
        <translation>Näyttötila:</translation>
    </message>
    <message>
        <source>Display state preset used for background rendering</source>
        <translation>Taustapiirrossa käytettävä näyttötilan esiasetus</translation>
    </message>
    <message>
        <source>View angle:</source>
        <translation>Katselukulma:</translation>
    </message>
    <message>
        <source>View angle preset used for background rendering</source>
        <translation>Taustapiirrossa käytettävä katselukulman esiasetus</translation>
    </message>
    <message>
        <source>2D products:</source>
        <translation>2D-tuotteet:</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Select 2D product to be used with this 3D data</source>
        <translation>Valitse tämän 3D-datan kanssa käytettävä 2D-tuote</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
</context>
<context>
    <name>ZEVAGUI</name>
    <message>
        <source>(No data available)</source>
        <translation>(Dataa ei ole saatavilla)</translation>
    </message>
    <message>
        <source>Please, set up your data paths.</source>
        <translation>Määritä datahakemistot asetuksista.</translation>
    </message>
    <message>
        <source>Shutting down...</source>
        <translation>Suljetaan...</translation>
    </message>
    <message>
        <source>Background task activity check failed</source>
        <translation>Taustapalvelun tilan tarkistus epäonnistui</translation>
    </message>
    <message>
        <source>Background task is stopped</source>
        <translation>Taustapalvelu on pysäytetty</translation>
    </message>
    <message>
        <source>Background task is running but inactive</source>
        <translation>Taustapalvelu on käynnissä mutta ei tee kuvia</translation>
    </message>
    <message>
        <source>Background task is active</source>
        <translation>Taustapalvelu on toiminnassa</translation>
    </message>
    <message>
        <source>Export tool - background output is stopped</source>
        <translation>Vientityökalu - taustatulostus on pysäytetty</translation>
    </message>
    <message>
        <source>Export tool - background output is active</source>
        <translation>Vientityökalu - taustatulostus on toiminnassa</translation>
    </message>
    <message>
        <source>Export tool</source>
        <translation>Vientityökalu</translation>
    </message>
    <message>
        <source>No changes to apply..</source>
        <translation>Ei muutoksia otettavaksi käyttöön..</translation>
    </message>
    <message>
        <source>General settings applied..</source>
        <translation>Yleisasetukset otettu käyttöön..</translation>
    </message>
    <message>
        <source>General settings applied:</source>
        <translation>Yleisasetukset otettu käyttöön:</translation>
    </message>
    <message>
        <source>- No changes.</source>
        <translation>- Ei muutoksia.</translation>
    </message>
    <message>
        <source>Data paths changed:</source>
        <translation>Datahakemistot muuttuivat:</translation>
    </message>
    <message>
        <source>- Current data will be closed.</source>
        <translation>- Näytetty data suljetaan.</translation>
    </message>
    <message>
        <source>GEO cache is in use; try again later.</source>
        <translation>Maastovälimuisti on käytössä; yritä myöhemmin uudelleen.</translation>
    </message>
    <message>
        <source>Help menu is not configured</source>
        <translation>Ohjevalikkoa ei ole määritetty</translation>
    </message>
    <message>
        <source>Frame:</source>
        <translation>Kuva:</translation>
    </message>
    <message>
        <source>Animation stopped.</source>
        <translation>Animaatio pysäytetty.</translation>
    </message>
    <message>
        <source>Not enough frames to animate.</source>
        <translation>Liian vähän kuvia animaatioon.</translation>
    </message>
    <message>
        <source>Animating data set..</source>
        <translation>Animoidaan dataa..</translation>
    </message>
    <message>
        <source>Animation time span changed:</source>
        <translation>Animaation aikaväli muuttui:</translation>
    </message>
    <message>
        <source>Animation interval changed:</source>
        <translation>Animaation kuvaväli muuttui:</translation>
    </message>
    <message>
        <source>Animation loop mode: </source>
        <translation>Animaation jatkuva toisto: </translation>
    </message>
    <message>
        <source>Animation speed changed:</source>
        <translation>Animaation nopeus muuttui:</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Mukautettu</translation>
    </message>
    <message>
        <source>(Manage presets)</source>
        <translation>(Hallitse listaa)</translation>
    </message>
    <message>
        <source>Display state: %1</source>
        <translation>Näyttötila: %1</translation>
    </message>
    <message>
        <source>View angle: Default</source>
        <translation>Katselukulma: Oletus</translation>
    </message>
    <message>
        <source>View angle: %1</source>
        <translation>Katselukulma: %1</translation>
    </message>
    <message>
        <source>Display state presets could not be saved.</source>
        <translation>Näyttötilojen esiasetuksia ei voitu tallentaa.</translation>
    </message>
    <message>
        <source>View angle presets could not be saved.</source>
        <translation>Katselukulmien esiasetuksia ei voitu tallentaa.</translation>
    </message>
    <message>
        <source>3D data directory not available:</source>
        <translation>3D-datan hakemisto ei ole saatavilla:</translation>
    </message>
    <message>
        <source>3D data directory not defined.</source>
        <translation>3D-datan hakemistoa ei ole määritetty.</translation>
    </message>
    <message>
        <source>Selected data not available anymore:</source>
        <translation>Valittu data ei ole enää saatavilla:</translation>
    </message>
    <message>
        <source>Loading archive data:</source>
        <translation>Ladataan arkistodataa:</translation>
    </message>
    <message>
        <source>  and  %1 h back with %2 min interval.</source>
        <translation>  ja  %1 h taaksepäin %2 min välein.</translation>
    </message>
    <message>
        <source>- Frames loaded: %1</source>
        <translation>- Kuvia ladattu: %1</translation>
    </message>
    <message>
        <source>Updating live data:</source>
        <translation>Päivitetään reaaliaikaista dataa:</translation>
    </message>
    <message>
        <source>  and %1 h back with %2 min interval.</source>
        <translation>  ja %1 h taaksepäin %2 min välein.</translation>
    </message>
    <message>
        <source>Cannot visualize data:</source>
        <translation>Dataa ei voida visualisoida:</translation>
    </message>
    <message>
        <source>- Site is not selected.</source>
        <translation>- Tutkaa ei ole valittu.</translation>
    </message>
    <message>
        <source>- 3D product is not selected.</source>
        <translation>- 3D-tuotetta ei ole valittu.</translation>
    </message>
    <message>
        <source>Requested data not available:</source>
        <translation>Pyydettyä dataa ei ole saatavilla:</translation>
    </message>
    <message>
        <source>Changed to live mode.</source>
        <translation>Vaihdettu reaaliaikatilaan.</translation>
    </message>
    <message>
        <source>Changed to archive mode.</source>
        <translation>Vaihdettu arkistotilaan.</translation>
    </message>
    <message>
        <source>Site not available: %1</source>
        <translation>Tutka ei ole saatavilla: %1</translation>
    </message>
    <message>
        <source>3d product not available:</source>
        <translation>3D-tuote ei ole saatavilla:</translation>
    </message>
    <message>
        <source>2d product not available:</source>
        <translation>2D-tuote ei ole saatavilla:</translation>
    </message>
    <message>
        <source>Radar site: %1</source>
        <translation>Tutka: %1</translation>
    </message>
    <message>
        <source>Changing 3d product to:</source>
        <translation>Vaihdetaan 3D-tuotteeksi:</translation>
    </message>
    <message>
        <source>Changing 2d product to:</source>
        <translation>Vaihdetaan 2D-tuotteeksi:</translation>
    </message>
    <message>
        <source>(No data loaded)</source>
        <translation>(Dataa ei ole ladattu)</translation>
    </message>
    <message>
        <source>Used file not available anymore:</source>
        <translation>Käytetty tiedosto ei ole enää saatavilla:</translation>
    </message>
    <message>
        <source> -&gt; Closing current data.</source>
        <translation> -&gt; Suljetaan näytetty data.</translation>
    </message>
    <message>
        <source>3d data not available.</source>
        <translation>3D-dataa ei ole saatavilla.</translation>
    </message>
    <message>
        <source>Visualizing data set..</source>
        <translation>Visualisoidaan dataa..</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Valmis!</translation>
    </message>
    <message>
        <source>Current data file closed.</source>
        <translation>Näytetty datatiedosto suljettu.</translation>
    </message>
    <message>
        <source>Product settings applied..</source>
        <translation>Tuoteasetukset otettu käyttöön..</translation>
    </message>
    <message>
        <source>Product settings applied:</source>
        <translation>Tuoteasetukset otettu käyttöön:</translation>
    </message>
    <message>
        <source>Product settings could not be saved.</source>
        <translation>Tuoteasetuksia ei voitu tallentaa.</translation>
    </message>
    <message>
        <source>The settings file cannot be read:</source>
        <translation>Asetustiedostoa ei voi lukea:</translation>
    </message>
</context>
<context>
    <name>ZEVAGeneralSettingsDialog</name>
    <message>
        <source>Settings window</source>
        <translation>Asetukset</translation>
    </message>
    <message>
        <source>Decimal degrees</source>
        <translation>Desimaaliasteet</translation>
    </message>
    <message>
        <source>Degrees, decimal minutes</source>
        <translation>Asteet, desimaaliminuutit</translation>
    </message>
    <message>
        <source>Degrees, minutes, decimal seconds</source>
        <translation>Asteet, minuutit, desimaalisekunnit</translation>
    </message>
    <message>
        <source>General settings could not be saved</source>
        <translation>Yleisasetuksia ei voitu tallentaa</translation>
    </message>
    <message>
        <source>Select geodata location</source>
        <translation>Valitse paikkatietojen sijainti</translation>
    </message>
    <message>
        <source>Select 3D data location</source>
        <translation>Valitse 3D-datan sijainti</translation>
    </message>
    <message>
        <source>Select 2D data location</source>
        <translation>Valitse 2D-datan sijainti</translation>
    </message>
</context>
<context>
    <name>ZEVAGeneralSettingsDialogClass</name>
    <message>
        <source>General settings</source>
        <translation>Yleisasetukset</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Aika:</translation>
    </message>
    <message>
        <source>12-hour clock</source>
        <translation>12 tunnin kello</translation>
    </message>
    <message>
        <source>Set 12-hour time format</source>
        <translation>Käytä 12 tunnin aikamuotoa</translation>
    </message>
    <message>
        <source>24-hour clock</source>
        <translation>24 tunnin kello</translation>
    </message>
    <message>
        <source>Set 24-hour time format</source>
        <translation>Käytä 24 tunnin aikamuotoa</translation>
    </message>
    <message>
        <source>Default units:</source>
        <translation>Yksiköt:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Brittiläiset</translation>
    </message>
    <message>
        <source>Set English unit system</source>
        <translation>Käytä brittiläisiä yksiköitä (jalka, meripeninkulma)</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Metriset</translation>
    </message>
    <message>
        <source>Set metric unit system</source>
        <translation>Käytä metrijärjestelmää</translation>
    </message>
    <message>
        <source>Lat/Lon unit:</source>
        <translation>Koordinaatit:</translation>
    </message>
    <message>
        <source>Set location format</source>
        <translation>Valitse koordinaattien esitysmuoto</translation>
    </message>
    <message>
        <source>Vertical scale:</source>
        <translation>Pystyskaala:</translation>
    </message>
    <message>
        <source>Set vertical scaling factor for visualization</source>
        <translation>Pystysuuntainen skaalauskerroin</translation>
    </message>
    <message>
        <source>Data resolution:</source>
        <translation>Datan resoluutio:</translation>
    </message>
    <message>
        <source>Horizontal:</source>
        <translation>Vaaka:</translation>
    </message>
    <message>
        <source>3D data resolution in horizontal directions</source>
        <translation>3D-datan resoluutio vaakasuunnassa</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Täysi</translation>
    </message>
    <message>
        <source>Half</source>
        <translation>Puolet</translation>
    </message>
    <message>
        <source>1/3x</source>
        <translation>1/3x</translation>
    </message>
    <message>
        <source>1/4x</source>
        <translation>1/4x</translation>
    </message>
    <message>
        <source>Vertical:</source>
        <translation>Pysty:</translation>
    </message>
    <message>
        <source>3D data resolution in vertical direction</source>
        <translation>3D-datan resoluutio pystysuunnassa</translation>
    </message>
    <message>
        <source>Data smoothing:</source>
        <translation>Datan tasoitus:</translation>
    </message>
    <message>
        <source>Amount of 3D data smoothing </source>
        <translation>3D-datan tasoituksen määrä </translation>
    </message>
    <message>
        <source>GEO data location:</source>
        <translation>Paikkatietojen sijainti:</translation>
    </message>
    <message>
        <source>Elevation data directory</source>
        <translation>Korkeusdatan hakemisto</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Selaa</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>3D data location:</source>
        <translation>3D-datan sijainti:</translation>
    </message>
    <message>
        <source>3D data directory</source>
        <translation>3D-datan hakemisto</translation>
    </message>
    <message>
        <source>2D data location:</source>
        <translation>2D-datan sijainti:</translation>
    </message>
    <message>
        <source>2D data directory</source>
        <translation>2D-datan hakemisto</translation>
    </message>
    <message>
        <source>Reset to default settings</source>
        <translation>Palauta oletusasetukset</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Oletukset</translation>
    </message>
    <message>
        <source>Clear GEO cache</source>
        <translation>Tyhjennä maastovälimuisti</translation>
    </message>
    <message>
        <source>Apply general settings</source>
        <translation>Ota yleisasetukset käyttöön</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
</context>
<context>
    <name>ZEVAHelpAction</name>
    <message>
        <source>Help command not configured for %1</source>
        <translation>Ohjekomentoa ei ole määritetty kohteelle %1</translation>
    </message>
    <message>
        <source>Help command of %1 not started: the settings file belongs to another account</source>
        <translation>Kohteen %1 ohjekomentoa ei käynnistetty: asetustiedosto kuuluu toiselle käyttäjätilille</translation>
    </message>
</context>
<context>
    <name>ZEVALog</name>
    <message>
        <source>Welcome to ZEVA Volumer</source>
        <translation>Tervetuloa ZEVA Volumeriin</translation>
    </message>
</context>
<context>
    <name>ZEVAProducInformationDialogClass</name>
    <message>
        <source>Product Information</source>
        <translation>Tuotetiedot</translation>
    </message>
    <message>
        <source>3D Data</source>
        <translation>3D-data</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>Data type and unit</source>
        <translation>Suure ja yksikkö</translation>
    </message>
    <message>
        <source>data type, data unit</source>
        <translation>suure, yksikkö</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Aika:</translation>
    </message>
    <message>
        <source>Data timestamp</source>
        <translation>Datan aikaleima</translation>
    </message>
    <message>
        <source>data time</source>
        <translation>datan aika</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Tilavuus:</translation>
    </message>
    <message>
        <source>Data volume dimensions</source>
        <translation>Datatilavuuden mitat</translation>
    </message>
    <message>
        <source>volume dimensions</source>
        <translation>tilavuuden mitat</translation>
    </message>
    <message>
        <source>Radar:</source>
        <translation>Tutka:</translation>
    </message>
    <message>
        <source>Radar site information</source>
        <translation>Tutka-aseman tiedot</translation>
    </message>
    <message>
        <source>radar name,
latitude, longitude</source>
        <translation>tutkan nimi,
leveys, pituus</translation>
    </message>
    <message>
        <source>Color map:</source>
        <translation>Väriasteikko:</translation>
    </message>
    <message>
        <source>Color map for current data type</source>
        <translation>Näytetyn suureen väriasteikko</translation>
    </message>
    <message>
        <source>Rendering mode:</source>
        <translation>Piirtotapa:</translation>
    </message>
    <message>
        <source>Rendering mode for current data type</source>
        <translation>Näytetyn suureen piirtotapa</translation>
    </message>
    <message>
        <source>Rendering settings for volume rendering</source>
        <translation>Tilavuuspiirron asetukset</translation>
    </message>
    <message>
        <source>Volume parameters</source>
        <translation>Tilavuuspiirto</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Arvo:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Peittävyys:</translation>
    </message>
    <message>
        <source>Low value:</source>
        <translation>Ala-arvo:</translation>
    </message>
    <message>
        <source>Lower bound value</source>
        <translation>Alarajan arvo</translation>
    </message>
    <message>
        <source>Lower bound opacity</source>
        <translation>Alarajan peittävyys</translation>
    </message>
    <message>
        <source>High value:</source>
        <translation>Yläarvo:</translation>
    </message>
    <message>
        <source>Higher bound value</source>
        <translation>Ylärajan arvo</translation>
    </message>
    <message>
        <source>Higher bound opacity</source>
        <translation>Ylärajan peittävyys</translation>
    </message>
    <message>
        <source>Rendering settings for surface rendering</source>
        <translation>Pintapiirron asetukset</translation>
    </message>
    <message>
        <source>Isosurface parameters</source>
        <translation>Isopinnat</translation>
    </message>
    <message>
        <source>Enable/disable iso surface</source>
        <translation>Ota isopinta käyttöön tai pois käytöstä</translation>
    </message>
    <message>
        <source>Isosurface 1</source>
        <translation>Isopinta 1</translation>
    </message>
    <message>
        <source>Iso value for surface</source>
        <translation>Pinnan arvo</translation>
    </message>
    <message>
        <source>Opacity for surface</source>
        <translation>Pinnan peittävyys</translation>
    </message>
    <message>
        <source>Color for surface value</source>
        <translation>Pinnan arvon väri</translation>
    </message>
    <message>
        <source>Isosurface 2</source>
        <translation>Isopinta 2</translation>
    </message>
    <message>
        <source>Isosurface 3</source>
        <translation>Isopinta 3</translation>
    </message>
    <message>
        <source>Isosurface 4</source>
        <translation>Isopinta 4</translation>
    </message>
    <message>
        <source>Reset to default values</source>
        <translation>Palauta oletusarvot</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Oletukset</translation>
    </message>
    <message>
        <source>Revert to previously applied values</source>
        <translation>Palauta edelliset käytetyt arvot</translation>
    </message>
    <message>
        <source>Revert to previous</source>
        <translation>Edelliset</translation>
    </message>
    <message>
        <source>Apply product settings</source>
        <translation>Ota tuoteasetukset käyttöön</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
    <message>
        <source>Current color map</source>
        <translation>Käytössä oleva väriasteikko</translation>
    </message>
    <message>
        <source>Expand/collapse dialog</source>
        <translation>Laajenna/pienennä ikkuna</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>ZEVAProductInformationDialog</name>
    <message>
        <source>Product information</source>
        <translation>Tuotetiedot</translation>
    </message>
    <message>
        <source>Volume rendering</source>
        <translation>Tilavuuspiirto</translation>
    </message>
    <message>
        <source>Surface rendering</source>
        <translation>Pintapiirto</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Ei saatavilla</translation>
    </message>
    <message>
        <source>Not available
 </source>
        <translation>Ei saatavilla
 </translation>
    </message>
</context>
<context>
    <name>ZEVAProductSettings</name>
    <message>
        <source>- Changed to surface rendering</source>
        <translation>- Vaihdettu pintapiirtoon</translation>
    </message>
    <message>
        <source>- Changed to volume rendering</source>
        <translation>- Vaihdettu tilavuuspiirtoon</translation>
    </message>
    <message>
        <source>- Isosurface parameters changed</source>
        <translation>- Isopintojen asetukset muuttuivat</translation>
    </message>
    <message>
        <source>- Volume parameters changed</source>
        <translation>- Tilavuuspiirron asetukset muuttuivat</translation>
    </message>
    <message>
        <source>- Color map: </source>
        <translation>- Väriasteikko: </translation>
    </message>
</context>
</TS>
