// The calendar left on show with nothing happening asks the engine for no wake-ups of its own:
// no interval running, no timer re-armed, no animation frame and no running CSS animation, both
// once drawn and after the month was stepped and a day selected.
const PAGE = 'tavelo://app/HTML/187';

suite({
    page: PAGE,
    clock: '2012-05-15T10:00:00',
    wakeUps: true,
    sql: ["insert into shzl(time,type,cont,remark) values('2012-05-04 09:30','tx',0,'提醒')"],
});

const running = (doc) => doc.getAnimations().filter((a) => a.playState === 'running').length;

test('the calendar on show arms no timer and runs no animation, drawn and after steps',
    async ({ doc, eq, key, click, sleep, goto, frame }) => {
        await goto(PAGE);
        const settle = async (what) => {
            const record = frame().win.__taveloWakeUps;
            record.asked.length = 0;
            // An absence shows only over a stretch of time: longer than any repeat worth having.
            await sleep(1500);
            eq(record.intervals.size, 0, what + ': no interval running');
            eq(record.asked, [], what + ': nothing asked to be woken');
            eq(running(doc), 0, what + ': no animation running');
        };
        await settle('drawn');
        await click(doc.querySelector('td.rlWeek'));
        for (const name of ['Next', 'Next', 'Prior', 'Right']) await key(name);
        await settle('stepped');
    });
