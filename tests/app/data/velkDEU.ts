<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>strings</name>
    <message>
        <source>114</source>
        <translation>VELK neu starten !</translation>
    </message>
</context>
</TS>
