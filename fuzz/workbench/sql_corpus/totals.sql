select sum(importo) as totale from righe group by gruppo;
