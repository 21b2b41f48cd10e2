// The calendar left on show with nothing happening asks the engine for no wake-ups of its own:
// no timer re-armed, no interval, no animation frame and no running CSS animation, both once
// drawn and after the month was stepped and a day selected.
const PAGE = 'tavelo://app/HTML/187';

suite({
    page: PAGE,
    clock: '2012-05-15T10:00:00',
    sql: ["insert into shzl(time,type,cont,remark) values('2012-05-04 09:30','tx',0,'提醒')"],
});

// Every call that would wake the page later, counted on the page's own window.
function watchWakeUps(pageWindow) {
    const asked = [];
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
        const real = pageWindow[name];
        pageWindow[name] = function (...args) {
            asked.push(name);
            return real.apply(this, args);
        };
    }
    return asked;
}
const running = (doc) => doc.getAnimations().filter((a) => a.playState === 'running').length;

test('the calendar on show arms no timer and runs no animation, drawn and after steps',
    async ({ doc, eq, key, click, sleep, goto, frame }) => {
        await goto(PAGE);
        const settle = async (what) => {
            const asked = watchWakeUps(frame().win);
            // An absence shows only over a stretch of time: longer than any repeat worth having.
            await sleep(1500);
            eq(asked, [], what + ': nothing asked to be woken');
            eq(running(doc), 0, what + ': no animation running');
        };
        await settle('drawn');
        await click(doc.querySelector('td.rlWeek'));
        for (const name of ['Next', 'Next', 'Prior', 'Right']) await key(name);
        await settle('stepped');
    });
